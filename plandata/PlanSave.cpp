/*
 * Turns the contents of the three sheet editors into one record line and appends it to a file the
 * user picks. SavePlan first requires a client name and a date; GatherPlanRecord then reads the
 * controls through one SheetReader per sheet, which encodes each text and remembers the characters
 * that did not fit. The file dialog opens only after the line is built, so a refused plan never
 * reaches the disk.
 */
#include "plandata/PlanSave.h"

#include "app/Codec.h"
#include "app/MsgBox.h"
#include "app/TextHelpers.h"
#include "app/U_Gloval.h"
#include "app/Vcl.h"
#include "plandata/EditorControls.h"
#include "plandata/PlanFile.h"
#include "sheets/LimitedMemo.h"
#include "sheets/U_Keikaku1.h"
#include "sheets/U_Keikaku2.h"
#include "sheets/U_Keikaku3.h"

#include <QFile>

using namespace homeplan;
using namespace homeplan::PlanField;

namespace {

// Collects the texts of one sheet, noting characters that code page 932
// cannot hold.
class SheetReader {
public:
    // Keeps both pointers without copying, so the window and the title must outlive the reader.
    SheetReader(const QWidget* window, const char* title) : window_(window), title_(title) {}

    std::string text(const QString& name, FieldEncoding enc = FieldEncoding::Text) {
        QWidget* w = RequireControl(window_, title_, name);
        QString t;
        if (enc == FieldEncoding::FirstLine) {
            // A LimitedMemo gives its first line as wrapped on screen, which can end before the
            // first break; other controls are cut at the first CR LF.
            if (auto* memo = qobject_cast<LimitedMemo*>(w))
                t = memo->firstDisplayedLine();
            else
                t = ControlText(w).section(QStringLiteral("\r\n"), 0, 0);
        } else {
            t = ControlText(w);
        }
        SjisResult r = EncodeSjis(t);
        // UCS-4 keeps a surrogate pair such as 😀 as one character, so it is listed whole, and once
        // per sheet.
        const QList<uint> ucs = r.unencodable.toUcs4();
        for (uint c : ucs) {
            char32_t ch = static_cast<char32_t>(c);
            QString one = QString::fromUcs4(&ch, 1);
            if (!bad_.contains(one)) bad_ += one;
        }
        // BuildRecordLine refuses a field with a line break, so multi-line memos have theirs
        // escaped here.
        return enc == FieldEncoding::Escaped ? EscapeBreaks(r.bytes) : std::move(r.bytes);
    }

    // "sheet：「chars」" when some text could not be encoded.
    QString problem() const {
        if (bad_.isEmpty()) return QString();
        return QString::fromUtf8(title_) + U("：「") + bad_ + U("」");
    }

private:
    const QWidget* window_;
    const char* title_;
    QString bad_;
};

} // namespace

PlanRecord GatherPlanRecord(QString& problems) {
    PlanRecord r;
    SheetReader s1(F_Keikaku1, kSheet1Title);
    for (const Sheet1Field& sf : kSheet1Fields)
        r.f[sf.index] = s1.text(QString::fromLatin1(sf.control), sf.encoding);

    SheetReader s2(F_Keikaku2, kSheet2Title);
    for (int n = 1; n <= 28; ++n) r.f[Sheet2Memo(n)] = s2.text(Numbered("Memo", n), FieldEncoding::Escaped);
    for (int n = 1; n <= 12; ++n) r.f[Sheet2Edit(n)] = s2.text(Numbered("Edit", n));
    for (int n = 19; n <= 22; ++n) r.f[Sheet2Mark(n)] = s2.text(Numbered("Label", n));

    // The cells are read through this pointer directly, so a missing window has to become a
    // CoreError first.
    if (!F_Keikaku3) throw CoreError(std::string(kSheet3Title) + " の画面がありません。");
    SheetReader s3(F_Keikaku3, kSheet3Title);
    for (int k = 0; k < kCellCount; ++k) r.setCell(k, F_Keikaku3->CellState(k));
    for (int n = 1; n <= 24; ++n) r.f[Daily(n)] = s3.text(Numbered("Edit", n));
    r.f[OtherServices] = s3.text(QStringLiteral("Memo1"), FieldEncoding::Escaped);

    QStringList lines;
    for (const SheetReader* s : {&s1, &s2, &s3})
        if (QString p = s->problem(); !p.isEmpty()) lines << p;
    problems = lines.join(QLatin1Char('\n'));
    return r;
}

void SavePlan(QWidget* parent) {
    try {
        // A missing window or control counts as an empty field: the user gets the message and
        // nothing is saved.
        QWidget* name = F_Keikaku1 ? FindControl<QWidget>(F_Keikaku1, QStringLiteral("ComboBox1")) : nullptr;
        QWidget* date = F_Keikaku1 ? FindControl<QWidget>(F_Keikaku1, QStringLiteral("Label16")) : nullptr;
        if (!name || !date || ControlText(name).isEmpty() || ControlText(date).isEmpty()) {
            msg::Info(parent, U("利用者名又は作成日が入力されてません！"));
            return;
        }
        QString problems;
        PlanRecord record = GatherPlanRecord(problems);
        if (!problems.isEmpty()) {
            msg::Error(parent, U("Shift-JIS で保存できない文字があるため、保存しませんでした。\n") +
                                   problems + U("\nこれらの文字を書き換えてから保存してください。"));
            return;
        }
        const std::string line = BuildRecordLine(record);
        const QString path = msg::AskSaveFile(
            parent, U("CSVファイル (*.csv);;TXTファイル (*.txt);;すべて (*)"), QStringLiteral("csv"));
        if (path.isEmpty()) return;
        const std::string notice = AppendRecordLine(QFile::encodeName(path).toStdString(), line);
        // Reached only when the append did not throw; after a failure the plan stays marked as
        // changed.
        PlanModified = false;
        if (!notice.empty()) msg::Info(parent, QString::fromUtf8(notice.c_str()));
    } catch (const std::exception& e) {
        msg::ReportError(parent, e);
    }
}
