#pragma once
// The preview window of a report of one or more pages: zoom, page stepping
// with the page shown as "n / m", printer setup, printing every page with a
// "印刷中" window that can cancel, and saving every page as one PDF.
#include <QDialog>
#include <QPrinter>

#include "gui/reports/ReportEngine.h"

#include <vector>

class QAction;
class QLabel;
class QPrintPreviewWidget;

namespace homeplan::report {

class ReportPreview : public QDialog {
    Q_OBJECT
  public:
    // The window keeps its own copy of the pages (at least one).
    explicit ReportPreview(const std::vector<const Report*>& pages, QWidget* parent = nullptr);
    // A report of one page.
    explicit ReportPreview(const Report& page, QWidget* parent = nullptr);

    // The pages it shows, in order.
    const std::vector<Report>& pages() const { return pages_; }

    QPrintPreviewWidget* view() const { return view_; }
    QPrinter& printer() { return printer_; }

    // The toolbar's actions (also found by objectName).
    void SavePdf();  // asks for a file name and writes every page
    bool PrintNow(); // prints every page on the chosen printer; false when cancelled or failed
    void PrinterSetup();

  private:
    void UpdatePageLabel();

    std::vector<Report> pages_;
    std::vector<const Report*> pointers_; // into pages_, as the painting takes them
    QPrinter printer_;
    QPrintPreviewWidget* view_ = nullptr;
    QLabel* pageLabel_ = nullptr;
};

} // namespace homeplan::report
