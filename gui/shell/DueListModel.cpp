/*
 * Answers the view of the deadline list cell by cell: texts, tooltips, alignment, background
 * colours and the data that identifies the plan behind a row. The window works out the rows and
 * hands them over with SetRows; data() then picks the row and calls Text or ToolTip when the view
 * asks. Nothing made here is kept, and the client and assessment pointers in the rows have to stay
 * good until the rows are replaced or cleared.
 */
#include "gui/shell/DueListModel.h"

#include "core/plan/DueReminder.h"
#include "core/text/TextHelpers.h"
#include "gui/sheets/PlanLoad.h"
#include "gui/shell/DeadlineListWindow.h"
#include "gui/widgets/Codec.h"

#include <QBrush>
#include <QStringList>

using namespace homeplan;

namespace {

using C = DeadlineListWindow;

// A deadline in the era form of the plans ("令和8年1月10日"); the western
// date goes into the tooltip.
QString DateText(const CalDate& d) {
    // FormatEraDate throws for a date it has no era for; the cell then shows the western form
    // instead of failing inside the view's drawing.
    try {
        return FromSjis(FormatEraDate(d));
    } catch (const std::exception&) {
        return QString::fromStdString(FormatShortDate(d)); // before the first era
    }
}

QString ShortDate(const CalDate& d) {
    return QString::fromStdString(FormatShortDate(d));
}

} // namespace

DueListModel::DueListModel(QObject* parent) : QAbstractTableModel(parent) {}

// Rows, day and interval change within one reset, so the view never draws new rows with old day
// counts. A reset also drops the view's selection.
void DueListModel::SetRows(std::vector<Row> rows, const CalDate& today, int assessmentInterval) {
    beginResetModel();
    rows_ = std::move(rows);
    today_ = today;
    assessmentInterval_ = assessmentInterval;
    endResetModel();
}

// The window calls this before it replaces the clients and assessments the rows point to. Until
// the next SetRows the row count is 0, and data() answers nothing.
void DueListModel::Clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

int DueListModel::rowCount(const QModelIndex& parent) const {
    // A table has no rows below a cell; Qt asks with a valid parent as well and expects 0.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DueListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : C::ColumnCount;
}

QVariant DueListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // In the order of the Column enum. 残日数 stands twice: first for the certification, then for the
    // nearest period.
    static const char* const captions[C::ColumnCount] = {
        "利用者名",   "介護度",      "作成日", "認定有効期限",           "残日数",
        "期間の期限", "期間",        "残日数", "日付として読めない期間", "最終モニタリング",
        "今月の訪問", "アセスメント"};
    if (section < 0 || section >= C::ColumnCount) return {};
    return U(captions[section]);
}

QString DueListModel::Text(const Row& r, int column) const {
    const ClientDue& c = *r.client;
    switch (column) {
    case C::ColName:
        return FromSjis(c.name);
    case C::ColLevel:
        return FromSjis(c.level);
    case C::ColPlanDate:
        return FromSjis(c.planDateText);
    case C::ColCertEnd:
        return c.certification.end ? DateText(*c.certification.end)
                                   : FromSjis(c.certification.text); // shown as written
    case C::ColCertDays:
        // Counted from today to the end, so a past date is negative: an end two days ago gives -2,
        // and an end today gives 0.
        return c.certification.end ? QString::number(DaysBetween(today_, *c.certification.end))
                                   : QString();
    case C::ColPeriodEnd:
    case C::ColPeriodKind:
    case C::ColPeriodDays: {
        // The end of this item is read without a test, here and in ToolTip, so nearestPeriod() has
        // to return an item with a date or null.
        const DueItem* p = c.nearestPeriod();
        if (!p) return {};
        if (column == C::ColPeriodEnd) return DateText(*p->end);
        if (column == C::ColPeriodKind) return FromSjis(p->label());
        return QString::number(DaysBetween(today_, *p->end));
    }
    case C::ColUnknown: {
        QStringList unknown;
        for (const DueItem& p : c.periods)
            if (!p.end) unknown << FromSjis(p.label()) + U("「") + FromSjis(p.text) + U("」");
        return unknown.join(U("、"));
    }
    case C::ColMonitorLast:
        if (!r.monitoring) return {};
        // An empty cell means no support record was read; なし means there is one but it shows no
        // visit for this client.
        return r.monitoring->lastVisit ? DateText(*r.monitoring->lastVisit) : U("なし");
    case C::ColMonitorMonth: {
        if (!r.monitoring) return {};
        const MonitoringStatus& m = *r.monitoring;
        using S = MonitoringState;
        const QString month = QString::fromStdString(FormatCalMonth(m.month));
        // Missed names the month that had no visit. The last case takes the remaining states, Late
        // among them: it reads 未 like a visit still open, and the orange background from the
        // window sets it apart.
        return m.state == S::Done        ? U("済")
               : m.state == S::Missed    ? month + U(" 訪問なし")
               : m.state == S::PlanMonth ? U("計画作成月")
               : m.state == S::Ended     ? U("認定期間外")
                                         : U("未");
    }
    case C::ColAssessment: {
        // The text is built in steps: the date or なし first, then the remarks. With an interval of
        // 12, an old assessment reads as its date followed by （12か月超）, and a changed care level
        // can be added behind that. A date that does not parse is shown as written.
        QString text = U("なし");
        if (r.assessed) try {
                text = DateText(ParseShortDate(r.assessed->date));
            } catch (const CoreError&) {
                text = FromSjis(r.assessed->date);
            }
        if (r.check.tooOld) text += U("（%1か月超）").arg(assessmentInterval_);
        if (r.check.levelChanged) text += U("（介護度変更）");
        return text;
    }
    default:
        return {};
    }
}

// Gives the western date for cells that show an era date; an empty string means no tooltip.
QString DueListModel::ToolTip(const Row& r, int column) const {
    const ClientDue& c = *r.client;
    if (column == C::ColCertEnd && c.certification.end) return ShortDate(*c.certification.end);
    if (column == C::ColPeriodEnd)
        if (const DueItem* p = c.nearestPeriod()) return ShortDate(*p->end);
    if (column == C::ColMonitorLast && r.monitoring && r.monitoring->lastVisit)
        return ShortDate(*r.monitoring->lastVisit);
    return {};
}

QVariant DueListModel::data(const QModelIndex& index, int role) const {
    // Also covers an index kept from before a Clear, whose row no longer exists.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= C::ColumnCount)
        return {};
    const Row& r = rows_[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return Text(r, column);
    case Qt::ToolTipRole: {
        QString tip = ToolTip(r, column);
        // A null QVariant tells Qt there is no tooltip.
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::TextAlignmentRole:
        if (column == C::ColCertDays || column == C::ColPeriodDays)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    case Qt::BackgroundRole: {
        // The first test relies on the enum order: the columns before ColMonitorLast, the
        // unreadable periods included, share the deadline's colour. The two visit columns have
        // their own, and the assessment is red when its check is flagged. An invalid colour
        // becomes a null QVariant, which leaves the view's normal background.
        QColor colour;
        if (column < C::ColMonitorLast)
            colour = r.colour;
        else if (column == C::ColMonitorLast || column == C::ColMonitorMonth)
            colour = r.visitColour;
        else if (column == C::ColAssessment && r.check.flagged())
            colour = C::kExpiredColor;
        return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    default:
        break;
    }
    // The listed plan, beside the name (PlanLoad.h), and the file it is in.
    if (column != C::ColName) return {};
    const ClientDue& c = *r.client;
    // Read back by loadPlanOfRow after a double-click. The name, date and file go out as the
    // stored bytes, not as display text, so that the plan is looked up by what was read and not by
    // a converted form.
    switch (role) {
    case listed::kLineRole:
        return QVariant::fromValue<qlonglong>(c.line);
    case listed::kOffsetRole:
        return QVariant::fromValue<qulonglong>(c.offset);
    case listed::kNameRole:
        return QBytes(c.name);
    case listed::kDateRole:
        return QBytes(c.planDateText);
    case C::kFileRole:
        return QBytes(c.file);
    default:
        return {};
    }
}
