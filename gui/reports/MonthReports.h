#pragma once
// The print forms of the month's records on A4 landscape, as pages of the
// report engine built from the records: 第4表 サービス担当者会議の要点 and
// 第5表 居宅介護支援経過. Text is never cut: what does not fit continues on
// a next page under the same header.
#include "core/records/MonthRecords.h"
#include "gui/reports/ReportEngine.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace homeplan::report {

using Pages = std::vector<std::unique_ptr<Report>>;

// The pages of a meeting: the header on every page, the attendee grid on the
// first, then 検討した項目, 検討内容, 結論 and 残された課題（次回の開催時期） as
// framed boxes, each running on over as many pages as its text needs.
Pages MakeMeetingReport(const MeetingRecord& meeting);

// The pages of a client's support record: the header on every page, then
// the entries (in the order given) in two column groups, left half first;
// an entry is split only when it is taller than a half page. `madeOn` is the
// date printed as 作成年月日 ("yyyy/mm/dd").
Pages MakeSupportRecordReport(const std::string& client, const std::string& author,
                              const std::string& madeOn,
                              const std::vector<const SupportEntry*>& entries);

// Plain pointers of the pages, as WritePdf and the preview take them.
std::vector<const Report*> PagePointers(const Pages& pages);

// "R8.4.1" style: the era's initial, its year, month and day (a date that
// is no date comes back as given).
QString ShortEraDate(const std::string& date);

} // namespace homeplan::report
