#pragma once
// The preview window of a report: zoom, page stepping, printer setup,
// printing with a "印刷中" window that can cancel, and saving as PDF.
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
    // The window keeps its own copy of the report.
    explicit ReportPreview(Report report, QWidget* parent = nullptr);

    // The report it shows.
    const Report& report() const { return report_; }

    QPrintPreviewWidget* view() const { return view_; }
    QPrinter& printer() { return printer_; }

    // The toolbar's actions (also found by objectName).
    void SavePdf();  // asks for a file name and writes the sheet
    bool PrintNow(); // prints on the chosen printer; false when cancelled or failed
    void PrinterSetup();

  private:
    void UpdatePageLabel();

    Report report_;
    QPrinter printer_;
    QPrintPreviewWidget* view_ = nullptr;
    QLabel* pageLabel_ = nullptr;
};

} // namespace homeplan::report
