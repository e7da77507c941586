#pragma once
// The print forms: each builds the pages of one sheet as report values from
// a plan record and the print settings (sheet (2) takes as many as its rows
// need, the others one), and the report engine (ReportEngine.h) paints them
// to the preview, a printer or a PDF:
//
//     const report::Report page = MakeSheet1Report(plan, settings);
//     report::Preview(page);                  // the print menu
//     report::WritePdf({&page}, path);        // homeplan --pdf
//
// A form reads the plan by meaning (PlanRecord::sheet1(), sheet2Rows(),
// weekly()) and nothing else: no window, no editor, no global. A new form is
// one more function of this kind: build the page with Report::AddBand and
// AddLabel / AddRichText / AddShape (item names are the form's own), set the
// texts from the record, return the report. Texts are set as plain text.
//
// Printing the plan in hand goes through gui/shell/PlanPrinting.h, which
// first gives the record the editors' line rule.
#include "core/masters/ConfFile.h"
#include "core/plan/PlanInHand.h"
#include "core/plan/PlanRecord.h"
#include "gui/reports/ReportEngine.h"

#include <QColor>
#include <QDate>

#include <vector>

namespace homeplan {

// What a printed page takes besides the plan.
struct PrintSettings {
    QColor cellFill = QColor(160, 160, 160); // a coloured weekly cell
    QColor cellText = Qt::black;             // the text of a coloured cell's service
    QDate date;                              // the day of printing (sheet (1)'s consent era)

    // The print colours of the settings ("Conf.txt") and a date.
    static PrintSettings From(const AppSettingsData& settings, const QDate& date);
};

report::Report MakeSheet1Report(const PlanRecord& plan, const PrintSettings& settings);
// Sheet (2) on as many pages as its rows need, each page with the title,
// the client, the date and the column header, numbered "n / m" when there
// are more than one; MakeSheet2Report is its first page.
std::vector<report::Report> MakeSheet2Reports(const PlanRecord& plan,
                                              const PrintSettings& settings);
report::Report MakeSheet2Report(const PlanRecord& plan, const PrintSettings& settings);
report::Report MakeWeeklyReport(const PlanRecord& plan, const PrintSettings& settings);
// The pages of one sheet.
std::vector<report::Report> MakeSheetReports(Sheet sheet, const PlanRecord& plan,
                                             const PrintSettings& settings);
// The first page of one sheet.
report::Report MakeSheetReport(Sheet sheet, const PlanRecord& plan, const PrintSettings& settings);

// The consent row's form for a hand-written date: the era of the given date
// (blank for an invalid one), then room for the year, month and day.
QString ConsentDateForm(const QDate& printDate);

} // namespace homeplan
