/*
 * Shows report pages in a dialog and sends them to a printer or a PDF file. The constructor copies
 * the reports into pages_ and lists their addresses in pointers_; the preview's paint signal and
 * PrintNow hand that list to PaintPages, SavePdf hands it to WritePdf. Preview, page setup and
 * print dialog share printer_, so paper chosen in one of them holds for the others. Full-page mode
 * is therefore set again after each accepted dialog, before anything is painted.
 */
#include "gui/reports/ReportPreview.h"

#include "gui/reports/ReportEngine.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/MsgBox.h"

#include <QRegularExpression>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace homeplan::report {

// The one-element list lives until the other constructor has copied the page, so the caller's
// report need not outlive the window.
ReportPreview::ReportPreview(const Report& page, QWidget* parent)
    : ReportPreview(std::vector<const Report*>{&page}, parent) {}

ReportPreview::ReportPreview(const std::vector<const Report*>& pages, QWidget* parent)
    : QDialog(parent), printer_(QPrinter::HighResolution) {
    // Each pointer is dereferenced here, so none may be null.
    for (const Report* r : pages)
        pages_.push_back(*r);
    if (pages_.empty()) pages_.emplace_back(U("プレビュー")); // a blank sheet
    // Addresses are taken only once pages_ has its final size. Adding a page later could move the
    // vector's storage and leave pointers_ dangling.
    for (const Report& r : pages_)
        pointers_.push_back(&r);
    const Report& first = pages_.front();
    setObjectName(QStringLiteral("QRStandardPreview"));
    setWindowTitle(U("プレビュー"));
    // The sheets draw on the whole paper and keep their own margins; the
    // layout carries those margins so that the printer setup shows them.
    // The pages of one report share their paper.
    QPageLayout layout = PaperLayout(first.page);
    // Outside full-page mode QPageLayout refuses margins below its minimum, so the minimum drops
    // to zero before the sheet's margins are set.
    layout.setMinimumMargins(QMarginsF(0, 0, 0, 0));
    layout.setMargins(QMarginsF(first.page.leftMargin, first.page.topMargin, first.page.rightMargin,
                                first.page.bottomMargin));
    printer_.setPageLayout(layout);
    // Puts the painter's origin at the paper's corner; otherwise the layout's margins would shift
    // sheets that already keep their own.
    printer_.setFullPage(true);
    printer_.setCopyCount(1);
    printer_.setDuplex(QPrinter::DuplexNone);
    printer_.setPrintRange(QPrinter::AllPages);
    printer_.setDocName(first.name());

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    view_ = new QPrintPreviewWidget(&printer_, this);
    view_->setObjectName(QStringLiteral("PreviewView"));
    connect(view_, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { PaintPages(*printer, pointers_); });
    // UpdatePageLabel uses pageLabel_, which is created further down; nothing before that point
    // may make the view emit.
    connect(view_, &QPrintPreviewWidget::previewChanged, this, [this] { UpdatePageLabel(); });
    // Scrolling through the pages changes the page shown too.
    if (auto* pane = view_->findChild<QAbstractScrollArea*>())
        connect(pane->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this] { UpdatePageLabel(); });

    // The slots capture only `this`, because they run long after the constructor's locals are
    // gone. Actions appear in the order of these calls, which puts the page label between the
    // previous and next buttons.
    auto add = [&](const char* name, const char* caption, auto&& slot) {
        QAction* a = bar->addAction(U(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("ActFitPage", "全体表示", [this] { view_->fitInView(); });
    add("ActFitWidth", "幅に合わせる", [this] { view_->fitToWidth(); });
    add("ActZoomIn", "拡大", [this] { view_->zoomIn(); });
    add("ActZoomOut", "縮小", [this] { view_->zoomOut(); });
    add("ActZoom100", "100%", [this] {
        // Ends a fit to page or width, so that resizing the window keeps the 100%.
        view_->setZoomMode(QPrintPreviewWidget::CustomZoom);
        view_->setZoomFactor(1.0);
    });
    bar->addSeparator();
    add("ActFirstPage", "先頭頁", [this] {
        view_->setCurrentPage(1);
        UpdatePageLabel();
    });
    add("ActPrevPage", "前頁", [this] {
        // On page 1 this asks for page 0, which the widget ignores; the next button relies on the
        // same beyond the last page.
        view_->setCurrentPage(view_->currentPage() - 1);
        UpdatePageLabel();
    });
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("PageLabel"));
    pageLabel_->setTextFormat(Qt::PlainText);
    bar->addWidget(pageLabel_);
    add("ActNextPage", "次頁", [this] {
        view_->setCurrentPage(view_->currentPage() + 1);
        UpdatePageLabel();
    });
    add("ActLastPage", "最終頁", [this] {
        view_->setCurrentPage(view_->pageCount());
        UpdatePageLabel();
    });
    bar->addSeparator();
    add("ActPrinterSetup", "プリンタ設定", [this] { PrinterSetup(); });
    add("ActPrint", "印刷", [this] { PrintNow(); });
    add("ActSavePdf", "PDF保存", [this] { SavePdf(); });
    bar->addSeparator();
    add("ActClose", "閉じる", [this] { accept(); });

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(bar);
    box->addWidget(view_, 1);
    resize(1000, 740);
    view_->fitInView();
}

void ReportPreview::UpdatePageLabel() {
    pageLabel_->setText(
        QStringLiteral(" %1 / %2 ").arg(view_->currentPage()).arg(view_->pageCount()));
}

void ReportPreview::SavePdf() {
    // The sheet, the client and the date as the name offered; what a file
    // name cannot hold becomes "_".
    msg::FileDialogState state;
    const Report& first = pages_.front();
    // simplified() turns each run of whitespace, full-width spaces included, into one plain space.
    // A report "Plan" with the subject "A  B/C" gives "Plan_A_B/C", and in the end
    // "Plan_A_B_C.pdf".
    QString name = first.name() + (first.subject.isEmpty() ? QString() : U("_")) +
                   first.subject.simplified().replace(QLatin1Char(' '), QLatin1Char('_'));
    static const QRegularExpression kNotInNames(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    state.suggestedName = name.replace(kNotInNames, QStringLiteral("_")) + QStringLiteral(".pdf");
    const QString path =
        msg::AskSaveFile(this, U("PDFファイル (*.pdf)"), QStringLiteral("pdf"), &state);
    if (path.isEmpty()) return;
    if (QFileInfo::exists(path) &&
        !msg::YesNo(this,
                    U("「%1」は既にあります。置き換えますか？").arg(QFileInfo(path).fileName())))
        return;
    // Caught here because an exception must not leave a slot and pass through Qt's event loop.
    try {
        WritePdf(pointers_, path);
    } catch (const std::exception& e) {
        msg::ReportError(this, e);
    }
}

void ReportPreview::PrinterSetup() {
    // The margin boxes are found by the object names inside Qt's own dialog; a native dialog has
    // none, and the loop then does nothing.
    QPageSetupDialog dlg(&printer_, this);
    // Paper and printer can be chosen; the margins are the sheets' own and
    // a change would have no effect.
    for (QDoubleSpinBox* box : dlg.findChildren<QDoubleSpinBox*>())
        if (box->objectName().endsWith(QStringLiteral("Margin"))) box->setEnabled(false);
    if (dlg.exec() == QDialog::Accepted) {
        // Must precede updatePreview, which has the sheets painted again with the new layout.
        printer_.setFullPage(true);
        view_->updatePreview();
    }
}

bool ReportPreview::PrintNow() {
    QPrintDialog dlg(&printer_, this);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dlg.exec() != QDialog::Accepted) return false;
    printer_.setFullPage(true);

    // Counts the pages; a cancel stops before the next page and drops the
    // print job.
    const int count = static_cast<int>(pointers_.size());
    QProgressDialog progress(U("印刷中..."), U("キャンセル"), 0, count, this);
    progress.setObjectName(QStringLiteral("PrintProgress"));
    progress.setWindowTitle(U("印刷中"));
    progress.setWindowModality(Qt::WindowModal);
    // Shows the window at once instead of after Qt's default delay of some seconds.
    progress.setMinimumDuration(0);
    progress.setValue(0);
    // Lets the window draw itself and a first click on cancel arrive before any page is painted.
    QApplication::processEvents();
    if (progress.wasCanceled()) return false;
    int done = 0;
    // Painting blocks this thread, so the callback runs the event loop itself to notice a cancel.
    // Three calls move the bar to 1, 2 and 3.
    const bool ok = PaintPages(printer_, pointers_, [&] {
        progress.setValue(++done);
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
    // Tested before `ok`, so that a cancelled job is not reported as a printer failure.
    if (progress.wasCanceled()) return false;
    // Reaching the maximum closes the progress window, also after a failure part way, before the
    // error message opens.
    progress.setValue(count);
    if (!ok) msg::Error(this, U("印刷できませんでした。プリンタの設定を確かめてください。"));
    return ok;
}

} // namespace homeplan::report
