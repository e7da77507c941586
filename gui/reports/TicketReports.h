#pragma once
// The papers of a client's month on A4 landscape, as pages of the report
// engine: 第6表 サービス利用票（兼居宅（介護予防）サービス計画） with a pair
// of rows (予定, 実績) per line over the month's days, then 第7表 サービス
// 利用票別表 (区分支給限度管理・利用者負担計算). For one office the same
// forms are its サービス提供票 and 提供票別表, holding only its lines. As
// many pages as the lines need; no text below 7 pt.
#include "core/tickets/Tickets.h"
#include "gui/reports/MonthReports.h"

#include <optional>
#include <string>
#include <vector>

namespace homeplan::report {

// What the papers print: the ticket, its check and the masters it names.
struct TicketPaper {
    TicketRecord ticket;
    std::vector<TicketLine> lines;
    TicketCheck check;
    std::optional<ClientRecord> client;
    std::vector<OfficeRecord> offices;
    std::vector<ServiceCodeRecord> codes;
};
// The ticket with the masters of the working folder (the current directory).
// Throws CoreError when its lines cannot be read.
TicketPaper TicketPaperOf(const TicketRecord& ticket);

// The client's 利用票 and 別表 (`office` empty), or one office's 提供票 and
// 提供票別表.
Pages MakeTicketReport(const TicketPaper& paper, const std::string& office = {});

} // namespace homeplan::report
