#include "gui/sheets/PlanSave.h"

#include "core/PlanFile.h"
#include "core/Prefs.h"
#include "core/TextHelpers.h"
#include "gui/sheets/EditorControls.h"
#include "gui/sheets/Sheet1Editor.h"
#include "gui/sheets/Sheet2Editor.h"
#include "gui/sheets/SheetFields.h"
#include "gui/sheets/WeeklyGridEditor.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/LimitedMemo.h"
#include "gui/widgets/MsgBox.h"
#include "gui/widgets/PlanFileDialog.h"

#include <QFile>

using namespace homeplan;

namespace {

// Collects the texts of one sheet, noting characters that code page 932
// cannot hold.
class SheetReader {
  public:
    SheetReader(const QWidget* window, const char* title) : window_(window), title_(title) {}

    std::string text(const QString& name, ControlRead read = ControlRead::Whole) {
        QWidget* w = RequireControl(window_, title_, name);
        QString t;
        if (read == ControlRead::FirstLine) {
            if (auto* memo = qobject_cast<LimitedMemo*>(w))
                t = memo->firstDisplayedLine();
            else
                t = ControlText(w).section(QStringLiteral("\r\n"), 0, 0);
        } else {
            t = ControlText(w);
        }
        SjisResult r = EncodeSjis(t);
        note(r.unencodable);
        return std::move(r.bytes);
    }

    // The bytes of a text that is not a control's own (a weekly cell's
    // caption), checked like every control's text.
    std::string encode(const QString& t) {
        SjisResult r = EncodeSjis(t);
        note(r.unencodable);
        return std::move(r.bytes);
    }

    // "sheet：「chars」" when some text could not be encoded.
    QString problem() const {
        if (bad_.isEmpty()) return QString();
        return QString::fromUtf8(title_) + U("：「") + bad_ + U("」");
    }

  private:
    void note(const QString& unencodable) {
        const QList<uint> ucs = unencodable.toUcs4();
        for (uint c : ucs) {
            char32_t ch = static_cast<char32_t>(c);
            QString one = QString::fromUcs4(&ch, 1);
            if (!bad_.contains(one)) bad_ += one;
        }
    }

    const QWidget* window_;
    const char* title_;
    QString bad_;
};

} // namespace

PlanRecord GatherPlanRecord(QString& problems) {
    PlanRecord r;
    SheetReader s1(Windows().sheet1, kSheet1Title);
    Sheet1Values sheet1;
    for (const Sheet1Control& c : kSheet1Controls)
        sheet1.*c.value = s1.text(QString::fromLatin1(c.name), c.read);
    r.setSheet1(sheet1);

    SheetReader s2(Windows().sheet2, kSheet2Title);
    std::array<Sheet2Row, kSheet2Rows> rows;
    for (const Sheet2Control& c : Sheet2Controls())
        rows[static_cast<std::size_t>(c.row - 1)].*c.value = s2.text(c.name);
    for (int row = 1; row <= kSheet2Rows; ++row)
        r.setSheet2Row(row, rows[static_cast<std::size_t>(row - 1)]);

    if (!Windows().weekly) throw CoreError(std::string(kSheet3Title) + " の画面がありません。");
    SheetReader s3(Windows().weekly, kSheet3Title);
    WeeklyValues week;
    for (int k = 0; k < kCellCount; ++k) {
        WeekCellState cell = Windows().weekly->CellState(k);
        // The caption's bytes as loaded are kept; a changed caption is checked.
        if (FromSjis(cell.Text) != Windows().weekly->Cell(k)->text())
            cell.Text = s3.encode(Windows().weekly->Cell(k)->text());
        week.cells[static_cast<std::size_t>(k)] = std::move(cell);
    }
    for (const WeeklyControl& c : WeeklyControls())
        WeeklyText(week, c) = s3.text(c.name);
    r.setWeekly(week);

    QStringList lines;
    for (const SheetReader* s : {&s1, &s2, &s3})
        if (QString p = s->problem(); !p.isEmpty()) lines << p;
    problems = lines.join(QLatin1Char('\n'));
    return r;
}

std::optional<PlanRecord> GatherPlanInHand(QWidget* parent, const QString& verb) {
    QString problems;
    PlanRecord record = GatherPlanRecord(problems);
    if (!problems.isEmpty()) {
        msg::Error(parent, U("Shift-JIS で保存できない文字があるため、") + verb +
                               U("しませんでした。\n") + problems +
                               U("\nこれらの文字を書き換えてから") + verb + U("してください。"));
        return std::nullopt;
    }
    return record;
}

void KeepEditorsAsStart(PlanInHand& plan) {
    QString problems;
    try {
        plan.keepEditorsStart(GatherPlanRecord(problems));
    } catch (const std::exception&) {
        plan.keepEditorsStart(PlanRecord::Blank());
    }
}

QStringList UnsavedSheets(const PlanInHand& plan) {
    struct SheetLoss {
        Sheet sheet;
        const char* title;
        const char* lost;
    };
    static const SheetLoss sheets[] = {
        {Sheet::One, kSheet1Title, "計画書（１）の変更"},
        {Sheet::Two, kSheet2Title, "計画書（２）の変更"},
        {Sheet::Three, kSheet3Title, "週間サービス計画表の変更"},
    };
    QStringList out;
    if (!plan.modified()) return out;
    QString problems;
    PlanRecord now;
    try {
        now = GatherPlanRecord(problems);
    } catch (const std::exception&) {
        return out; // the windows are gone
    }
    for (const SheetLoss& s : sheets)
        if (plan.changed(s.sheet) &&
            (problems.contains(QString::fromUtf8(s.title)) || plan.differs(now, s.sheet)))
            out << QString::fromUtf8(s.lost);
    return out;
}

void ForgetPlanInHand(PlanInHand& plan) {
    plan.keep(PlanRecord::Blank(), std::string());
    for (Sheet s : {Sheet::One, Sheet::Two, Sheet::Three})
        plan.markChanged(s);
}

QString SavePlan(QWidget* parent, PlanInHand& plan) {
    try {
        // The name and the date come first: they find the plan in the file.
        QString problems;
        const PlanRecord inHand = GatherPlanRecord(problems);
        if (inHand.clientName().empty() || inHand.planDate().empty()) {
            msg::Info(parent, U("利用者名又は作成日が入力されていません。"));
            return QString();
        }
        const std::optional<PlanRecord> record = GatherPlanInHand(parent, U("保存"));
        if (!record) return QString();
        const std::string line = BuildRecordLine(*record);
        const QString path = AskPlanFileToSave(parent);
        if (path.isEmpty()) return QString();
        // Refused, with nothing written, where plan lines may not go.
        const std::string notice = AppendPlanLine(PathBytes(path), line);
        plan.keep(*record, PathBytes(path));
        RememberPlanFile(plan.file());
        if (!notice.empty()) msg::Info(parent, QString::fromUtf8(notice.c_str()));
        return path;
    } catch (const std::exception& e) {
        msg::ReportError(parent, e);
        return QString();
    }
}
