#include "gui/sheets/PlanSave.h"

#include "gui/widgets/Unsaved.h"

#include "gui/widgets/Codec.h"
#include "gui/widgets/MsgBox.h"
#include "core/TextHelpers.h"
#include "core/Globals.h"
#include "gui/widgets/FormControls.h"
#include "gui/sheets/EditorControls.h"
#include "core/PlanFile.h"
#include "core/Prefs.h"
#include "gui/widgets/LimitedMemo.h"
#include "gui/sheets/Sheet1Editor.h"
#include "gui/sheets/Sheet2Editor.h"
#include "gui/sheets/WeeklyGridEditor.h"

#include <QFile>

using namespace homeplan;
using namespace homeplan::PlanField;

namespace {

// Collects the texts of one sheet, noting characters that code page 932
// cannot hold.
class SheetReader {
public:
    SheetReader(const QWidget* window, const char* title) : window_(window), title_(title) {}

    std::string text(const QString& name, FieldEncoding enc = FieldEncoding::Text) {
        QWidget* w = RequireControl(window_, title_, name);
        QString t;
        if (enc == FieldEncoding::FirstLine) {
            if (auto* memo = qobject_cast<LimitedMemo*>(w))
                t = memo->firstDisplayedLine();
            else
                t = ControlText(w).section(QStringLiteral("\r\n"), 0, 0);
        } else {
            t = ControlText(w);
        }
        SjisResult r = EncodeSjis(t);
        note(r.unencodable);
        return enc == FieldEncoding::Escaped ? EscapeBreaks(r.bytes) : std::move(r.bytes);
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
    for (const Sheet1Field& sf : kSheet1Fields)
        r.f[sf.index] = s1.text(QString::fromLatin1(sf.control), sf.encoding);

    SheetReader s2(Windows().sheet2, kSheet2Title);
    for (int n = 1; n <= 28; ++n) r.f[Sheet2Memo(n)] = s2.text(Numbered("Memo", n), FieldEncoding::Escaped);
    for (int n = 1; n <= 12; ++n) r.f[Sheet2Edit(n)] = s2.text(Numbered("Edit", n));
    for (int n = 19; n <= 22; ++n) r.f[Sheet2Mark(n)] = s2.text(Numbered("Label", n));

    if (!Windows().weekly) throw CoreError(std::string(kSheet3Title) + " の画面がありません。");
    SheetReader s3(Windows().weekly, kSheet3Title);
    for (int k = 0; k < kCellCount; ++k) {
        WeekCellState cell = Windows().weekly->CellState(k);
        // The caption's bytes as loaded are kept; a changed caption is checked.
        if (FromSjis(cell.Text) != Windows().weekly->Cell(k)->text())
            cell.Text = s3.encode(Windows().weekly->Cell(k)->text());
        r.setCell(k, cell);
    }
    for (int n = 1; n <= 24; ++n) r.f[Daily(n)] = s3.text(Numbered("Edit", n));
    r.f[OtherServices] = s3.text(QStringLiteral("Memo1"), FieldEncoding::Escaped);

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
        msg::Error(parent, U("Shift-JIS で保存できない文字があるため、") + verb + U("しませんでした。\n") + problems +
                               U("\nこれらの文字を書き換えてから") + verb + U("してください。"));
        return std::nullopt;
    }
    return record;
}

namespace {

PlanRecord& RememberedPlan() {
    static PlanRecord plan = PlanRecord::Blank();
    return plan;
}

// Whether a sheet's fields [first, last) differ from the remembered plan.
// Text the file cannot hold counts as a change of its sheet.
bool SheetChanged(int first, int last, const char* title) {
    if (!PlanModified) return false;
    QString problems;
    PlanRecord now;
    try {
        now = GatherPlanRecord(problems);
    } catch (const std::exception&) {
        return false; // the windows are gone
    }
    if (problems.contains(QString::fromUtf8(title))) return true;
    for (int i = first; i < last; ++i)
        if (now.f[i] != RememberedPlan().f[i]) return true;
    return false;
}

} // namespace

void RememberPlanInHand() {
    QString problems;
    try {
        RememberedPlan() = GatherPlanRecord(problems);
    } catch (const std::exception&) {
        RememberedPlan() = PlanRecord::Blank();
    }
}

void RegisterPlanUnsavedChecks() {
    struct Sheet {
        int first, last;
        const char* title;
        const char* lost;
    };
    static const Sheet sheets[] = {
        {0, Sheet2MemoFirst, kSheet1Title, "計画書（１）の変更"},
        {Sheet2MemoFirst, CellFirst, kSheet2Title, "計画書（２）の変更"},
        {CellFirst, kPlanFieldCount, kSheet3Title, "週間サービス計画表の変更"},
    };
    for (const Sheet& s : sheets)
        RegisterUnsavedCheck([s] {
            return SheetChanged(s.first, s.last, s.title) ? QString::fromUtf8(s.lost) : QString();
        });
}

void SavePlan(QWidget* parent) {
    try {
        QWidget* name = Windows().sheet1 ? FindControl<QWidget>(Windows().sheet1, QStringLiteral("ComboBox1")) : nullptr;
        QWidget* date = Windows().sheet1 ? FindControl<QWidget>(Windows().sheet1, QStringLiteral("Label16")) : nullptr;
        if (!name || !date || ControlText(name).isEmpty() || ControlText(date).isEmpty()) {
            msg::Info(parent, U("利用者名又は作成日が入力されてません！"));
            return;
        }
        const std::optional<PlanRecord> record = GatherPlanInHand(parent, U("保存"));
        if (!record) return;
        const std::string line = BuildRecordLine(*record);
        const QString path = msg::AskSaveFile(
            parent, U("CSVファイル (*.csv);;TXTファイル (*.txt);;すべて (*)"), QStringLiteral("csv"));
        if (path.isEmpty()) return;
        const std::string notice = AppendRecordLine(QFile::encodeName(path).toStdString(), line);
        RememberedPlan() = *record;
        PlanModified = false;
        RememberPlanFile(QFile::encodeName(path).toStdString());
        if (!notice.empty()) msg::Info(parent, QString::fromUtf8(notice.c_str()));
    } catch (const std::exception& e) {
        msg::ReportError(parent, e);
    }
}
