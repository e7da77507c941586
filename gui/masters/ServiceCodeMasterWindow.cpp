/*
 * Edits the service code list by hand through ten inputs and can merge a CSV code list into it.
 * The constructor builds the inputs from a table, ties them to the fields of ServiceCodeRecord and
 * hands the five usual buttons to the base class; the import button is connected here.
 * ImportCodeFile stops if the list has unsaved changes, then reads the CSV, compares it with a
 * snapshot of the master, shows the differences and calls ImportCodes only after a yes. Afterwards
 * the list is read again from the file.
 */
#include "gui/masters/ServiceCodeMasterWindow.h"

#include "core/platform/SafeFile.h"
#include "core/tickets/ServiceCodes.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace homeplan;

namespace {
struct Row {
    const char* caption;
    int width;
    const char* hint;
};
// The index ties three places together: row i makes Edits[i], and BindRecord below gives Edits[i]
// its field. A row moved or added must be matched there, and in the counts of 10. The objects are
// named from 1, so Edits[0] is "Edit1".
constexpr Row kRows[10] = {{"サービスコード", 73, "111111"},
                           {"サービス内容略称", 265, ""},
                           {"単位数", 73, "387 または 13.7%"},
                           {"算定単位", 41, "01 回・02 日・03 月"},
                           {"限度額管理対象", 41, "1 対象・0 対象外"},
                           {"適用開始年月", 73, "YYYYMM"},
                           {"適用終了年月", 73, "999999 は終わりなし"},
                           {"制限日数回数", 41, "月の回数の限度"},
                           {"単位数単価", 57, "空は事業所の単価"},
                           {"備考", 265, ""}};
constexpr int kRowHeight = 26;
// 16 + 26 * 10 + 4 = 280 is the top of the buttons; the list begins at 312 and the window is 560
// high.
constexpr int kButtons = 16 + kRowHeight * 10 + 4;
} // namespace

ServiceCodeMasterWindow::ServiceCodeMasterWindow(QWidget* parent)
    : MasterWindow(kServiceCodeFileName) {
    // The base constructor is given no parent, so it is set here. Without Qt::Window, setParent
    // would turn the window into a child drawn inside the parent.
    if (parent) setParent(parent, Qt::Window);
    setObjectName(QStringLiteral("F_ServiceCode"));
    setWindowTitle(U("サービスコード"));
    setFont(GothicFont(12));
    SetOuterGeometry(this, 240, 100, 520, kButtons + 40 + 240);
    for (int i = 0; i < 10; ++i) {
        const Row& r = kRows[i];
        const int y = 16 + kRowHeight * i;
        MakeLabel(this, QStringLiteral("Label%1").arg(i + 1), 8, y + 3, U(r.caption), font());
        Edits[static_cast<std::size_t>(i)] =
            MakeEdit(this, QStringLiteral("Edit%1").arg(i + 1), 136, y, r.width, 20, font());
        // Only the name (1) and the note (9) take Japanese input; the other eight hold codes,
        // numbers and months.
        if (i != 1 && i != 9)
            Edits[static_cast<std::size_t>(i)]->setAttribute(Qt::WA_InputMethodEnabled, false);
        // A hint starts 8 pixels right of its input, at 136 + 73 + 8 = 217 for the first row. Rows
        // with an empty hint get no label.
        if (*r.hint)
            MakeLabel(this, QStringLiteral("Hint%1").arg(i + 1), 136 + r.width + 8, y + 3,
                      U(r.hint), font());
    }
    BindRecord<ServiceCodeRecord>({{Edits[0], &ServiceCodeRecord::code},
                                   {Edits[1], &ServiceCodeRecord::name},
                                   {Edits[2], &ServiceCodeRecord::units},
                                   {Edits[3], &ServiceCodeRecord::countUnit},
                                   {Edits[4], &ServiceCodeRecord::limited},
                                   {Edits[5], &ServiceCodeRecord::from},
                                   {Edits[6], &ServiceCodeRecord::until},
                                   {Edits[7], &ServiceCodeRecord::maxCount},
                                   {Edits[8], &ServiceCodeRecord::unitPrice},
                                   {Edits[9], &ServiceCodeRecord::note}});
    Button1 = MakeButton(this, QStringLiteral("Button1"), 8, kButtons, 73, 25, U("追加"));
    BtnMody = MakeButton(this, QStringLiteral("BtnMody"), 80, kButtons, 73, 25, U("編集"));
    BtnDelete = MakeButton(this, QStringLiteral("BtnDelete"), 152, kButtons, 73, 25, U("削除"));
    BtnImport = MakeButton(this, QStringLiteral("BtnImport"), 232, kButtons, 73, 25, U("取込"));
    Btn_Write = MakeButton(this, QStringLiteral("Btn_Write"), 344, kButtons, 73, 25, U("書込"));
    Bnt_Cansel = MakeButton(this, QStringLiteral("Bnt_Cansel"), 416, kButtons, 73, 25, U("戻る"));
    ConnectButtons(Button1, BtnMody, BtnDelete, Btn_Write, Bnt_Cansel);
    connect(BtnImport, &QPushButton::clicked, this, [this] { ImportCodeFile(); });
    MakeList(8, kButtons + 32, 481, 240);
}

// Runs in the order check, read, compare, ask, write, reload. Each return before ImportCodes
// leaves the master as it was.
void ServiceCodeMasterWindow::ImportCodeFile() {
    // The import reads the file again into the list: a list changed here
    // would be lost (what the inputs hold stays in them).
    if (ListChanged()) {
        msg::Info(this, U("取込の前に、一覧の変更を「書込」で保存してください。"));
        return;
    }
    const QString file = msg::AskOpenFile(this, U("サービスコード表 (*.csv *.CSV)"));
    if (file.isEmpty()) return;
    try {
        // The CSV is read before the master is looked at. If reading throws, control goes to the
        // catch below and the import is not begun.
        const std::vector<ServiceCodeRecord> incoming =
            ReadInsurerCodeCsv(ReadWholeFile(PathBytes(file)), PathBytes(file));
        // One snapshot serves twice: the plan shown to the user is made from it, and ImportCodes
        // receives it too, so it knows the state the user agreed to. Reading a new one after the
        // question would lose that link.
        const MasterSnapshot shown = ReadMasterSnapshot(kServiceCodeFileName);
        const CodeImportPlan plan = PlanCodeImport(shown.lines, incoming);
        QStringList text;
        text << U("追加 %1 件、変更 %2 件、そのまま %3 件")
                    .arg(plan.added.size())
                    .arg(plan.changed.size())
                    .arg(plan.unchanged);
        // Shared by both loops, so the limit of 15 covers additions and changes together. It
        // counts entries past the limit as well: 12 added and 10 changed give 12 and 3 lines,
        // listed ends at 22, and the last line says 7 more.
        int listed = 0;
        for (const ServiceCodeRecord& c : plan.added)
            if (listed++ < 15) text << U("追加　") + FromSjis(c.code) + U("　") + FromSjis(c.name);
        // Each pair holds the record before and after. Code and name are taken from the new one,
        // and the units are shown as old → new, even when another field is what changed.
        for (const auto& [before, after] : plan.changed)
            if (listed++ < 15)
                text << U("変更　") + FromSjis(after.code) + U("　") + FromSjis(after.name) +
                            U("　") + FromSjis(before.units) + U(" → ") + FromSjis(after.units);
        if (listed > 15) text << U("ほか %1 件").arg(listed - 15);
        // With nothing to add or change, the counts are shown and the question and the write are
        // skipped.
        if (plan.added.empty() && plan.changed.empty()) {
            msg::Info(this, text.join(QLatin1Char('\n')) + U("\n取り込むコードはありません。"));
            return;
        }
        if (!msg::YesNo(this, text.join(QLatin1Char('\n')) + U("\n\n取り込みますか？"))) return;
        // The closing message counts from the plan returned here, not from the one shown before
        // the question.
        const CodeImportPlan done = ImportCodes(kServiceCodeFileName, incoming, &shown);
        // Reading the file again loses nothing only because ListChanged() was tested at the top;
        // that test must stay ahead of this call.
        AppendSavedEntry({}); // the list has no changes: it reads the file again
        msg::Info(this, U("取り込みました（追加 %1 件、変更 %2 件）。")
                            .arg(done.added.size())
                            .arg(done.changed.size()));
    } catch (const std::exception& e) {
        // Failures in reading, comparing or writing all end here as a message. Qt does not support
        // exceptions passing out of a slot, so they have to be caught inside.
        msg::ReportError(this, e);
    }
}
