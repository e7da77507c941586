// The three master windows: the shared list handling run through each
// window, then what is particular to each.
#include "core/masters/MasterLine.h"
#include "core/masters/MasterRecords.h"
#include "gui/masters/AuthorMasterWindow.h"
#include "gui/masters/ClientMasterWindow.h"
#include "gui/masters/MasterListModel.h"
#include "gui/masters/OfficeMasterWindow.h"
#include "gui/masters/ServiceMasterWindow.h"
#include "gui/shell/AppWindows.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/DateEntry.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"
#include "tests/TestUtil.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#ifndef _WIN32
#include <sys/resource.h>
#endif

using namespace homeplan;
using homeplan::test::ReadBytes;
using homeplan::test::S;
using homeplan::test::WriteBytes;

// GoogleTest finds PrintTo() by argument-dependent lookup, and QString is a global type, so this
// has to stay outside the unnamed namespace below. With it a failed comparison prints readable
// text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << "\"" << s.toStdString() << "\"";
}

namespace {

// One input by its object name and the value it gets. The order inside a record is the order of
// typing and need not be the order of the fields in the file.
struct Input {
    const char* name;
    const char* value; // UTF-8; a date picker takes yyyy/mm/dd
};

// What the parameterized tests need to know about one window. A record has to name each text input
// of its window, with "" for an empty one; an input left out would keep the value of the record
// filled in before it and end up in the wrong line.
struct WindowCase {
    const char* title;
    const char* file;
    std::function<MasterWindow*()> make;
    const char* add; // button names
    const char* modify;
    const char* remove;
    const char* write;
    std::vector<Input> recordA, recordB;
    const char* lineA; // the lines they make (UTF-8)
    const char* lineB;
    const char* datePicker; // one picker that "削除" leaves alone, or nullptr
};

const std::vector<WindowCase>& Windows() {
    static const std::vector<WindowCase> cases{
        {"author",
         "Jisya.txt",
         [] { return new AuthorMasterWindow(); },
         "Button1",
         "BtnMody",
         "BtnDelete",
         "Btn_Write",
         {{"Edit1", "ケアセンター 東"},
          {"Edit2", "東京都新宿区1-2-3 ハイツ101"},
          {"Edit4", "1300000043"},
          {"Edit5", "100-0009"},
          {"Edit3", "山田 太郎"}}, // the last input of a record is a free text
         {{"Edit1", "西支援所"},
          {"Edit2", ""},
          {"Edit3", "髙橋　花子"},
          {"Edit4", ""},
          {"Edit5", ""}},
         "ケアセンター 東,東京都新宿区1-2-3 ハイツ101,山田 太郎,1300000043,100-0009",
         "西支援所,,髙橋　花子,,",
         nullptr},
        {"client",
         "Riyou.txt",
         [] { return new ClientMasterWindow(); },
         "Btn_ADD",
         "Btn_MOD",
         "Btn_DEL",
         "Btn_Write",
         {{"Edit1", "0001234567"},
          {"Edit2", "山田 太郎"},
          {"DateTimePicker4", "1930/04/01"},
          {"Edit4", "東京都新宿区1-2-3 ハイツ101"},
          {"ComboBox1", "継続"},
          {"ComboBox2", "認定済"},
          {"DateTimePicker1", "2007/12/17"},
          {"DateTimePicker2", "2008/01/01"},
          {"DateTimePicker3", "2008/12/31"},
          {"ComboBox3", "要介護３"},
          {"Edit5", "131001"},
          {"Edit6", "160-0001"},
          {"Edit7", "ヤマダ　タロウ"},
          {"ComboBox5", "男"},
          {"Edit8", "03-1234-5678"},
          {"ComboBox4", "その他"}},
         {{"Edit1", ""},
          {"Edit2", "表 ソ"},
          {"DateTimePicker4", "1945/08/15"},
          {"Edit4", ""},
          {"ComboBox1", "紹介"},
          {"ComboBox2", "申請中"},
          {"DateTimePicker1", "2019/05/01"},
          {"DateTimePicker2", "2019/05/01"},
          {"DateTimePicker3", "2020/04/30"},
          {"ComboBox3", "要介護５"},
          {"ComboBox4", "自由 記入"},
          {"Edit5", ""},
          {"Edit6", ""},
          {"Edit7", ""},
          {"ComboBox5", ""},
          {"Edit8", ""}},
         "0001234567,山田 太郎,1930/04/01,東京都新宿区1-2-3 ハイツ101,継続,認定済,2007/12/17,"
         "2008/01/01,2008/12/31,要介護３,その他,131001,160-0001,ヤマダ　タロウ,男,03-1234-5678",
         ",表 ソ,1945/08/15,,紹介,申請中,2019/05/01,2019/05/01,2020/04/30,要介護５,自由 "
         "記入,,,,,",
         "DateTimePicker1"},
        {"service",
         "Service.txt",
         [] { return new ServiceMasterWindow(); },
         "Button1",
         "BtnMody",
         "BtnDelete",
         "Btn_Write",
         {{"Edit1", "ホーム ヘルプ"}},
         {{"Edit1", "訪問介護（身体）"}},
         "ホーム ヘルプ",
         "訪問介護（身体）",
         nullptr},
        {"office",
         "Jigyosyo.txt",
         [] { return new OfficeMasterWindow(); },
         "Button1",
         "BtnMody",
         "BtnDelete",
         "Btn_Write",
         {{"Edit1", "ひまわり ヘルパー"},
          {"Edit2", "1300000111"},
          {"ComboBox1", "11 訪問介護"},
          {"Edit3", "100-0011"},
          {"Edit4", "架空区1-1 ひまわりビル"}},
         {{"Edit1", "あおぞら"},
          {"Edit2", "1300000155"},
          {"ComboBox1", "15 通所介護"},
          {"Edit3", ""},
          {"Edit4", ""}},
         "ひまわり ヘルパー,1300000111,11 訪問介護,100-0011,架空区1-1 ひまわりビル",
         "あおぞら,1300000155,15 通所介護,,",
         nullptr},
    };
    return cases;
}

// A date picker is set through its date and the other inputs through their text. A failed ASSERT
// leaves this helper but not the test that called it, which then goes on with the input unset.
void SetInput(QWidget* w, const char* name, const char* value) {
    QWidget* c = FindControl(w, U(name));
    ASSERT_NE(c, nullptr) << name;
    if (auto* d = qobject_cast<QDateEdit*>(c))
        d->setDate(QDate::fromString(U(value), QStringLiteral("yyyy/MM/dd")));
    else
        SetControlText(c, U(value));
}

// Gives a picker's date in the form SetInput() takes, so a value read back compares equal to the
// record. It is the date held by the picker, not the text shown: the tests for "未入力" therefore
// call text() themselves.
QString InputText(QWidget* w, const char* name) {
    QWidget* c = FindControl(w, U(name));
    if (auto* d = qobject_cast<QDateEdit*>(c))
        return d->date().toString(QStringLiteral("yyyy/MM/dd"));
    return ControlText(c);
}

// The lines of the list as they will be written.
QStringList ListTexts(MasterWindow* w) {
    QStringList out;
    for (const std::string& line : w->Entries())
        out << FromSjis(line);
    return out;
}

// The texts of the messages and questions since the history was last cleared, oldest first.
// Comparing the whole list also catches a message too many.
QStringList Texts() {
    QStringList out;
    for (const msg::Shown& s : msg::History())
        out << s.text;
    return out;
}

class MasterWindowTest : public ::testing::TestWithParam<std::size_t> {
  protected:
    void SetUp() override {
        msg::History().clear();
        reopen();
    }
    void TearDown() override { window.reset(); }
    const WindowCase& c() const { return Windows()[GetParam()]; }
    void reopen() {
        window.reset(); // a new instance reads the file again, as at start-up
        window.reset(c().make());
    }
    void fill(const std::vector<Input>& rec) {
        for (const Input& in : rec)
            SetInput(window.get(), in.name, in.value);
    }
    void click(const char* button) {
        auto* b = FindControl<QPushButton>(window.get(), U(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }
    void select(int row) { window->ListBox1->setCurrentIndex(window->List()->index(row)); }

    homeplan::test::ScopedWorkDir dir;
    std::unique_ptr<MasterWindow> window;
};

// Names the runs by title instead of by number, as in
// "Masters/MasterWindowTest.AddSelectAndModify/author". GoogleTest takes just letters, digits and
// underscores here, and no title twice.
std::string PrintName(const ::testing::TestParamInfo<std::size_t>& info) {
    return Windows()[info.param].title;
}

TEST_P(MasterWindowTest, AddSelectAndModify) {
    fill(c().recordA);
    click(c().add);
    fill(c().recordB);
    click(c().add);
    EXPECT_EQ(ListTexts(window.get()), QStringList({U(c().lineA), U(c().lineB)}));
    EXPECT_TRUE(msg::History().isEmpty()) << "adding says nothing";
    EXPECT_TRUE(window->HasUnsavedChanges());
    EXPECT_EQ(window->UnsavedChangeText(),
              window->windowTitle() + QString::fromUtf8("の未書込の変更"));

    // Selecting splits at commas only: blanks stay inside the fields.
    select(0);
    for (const Input& in : c().recordA)
        EXPECT_EQ(InputText(window.get(), in.name), U(in.value)) << in.name;
    select(1);
    for (const Input& in : c().recordB)
        EXPECT_EQ(InputText(window.get(), in.name), U(in.value)) << in.name;

    // Without a selection "編集" only asks for one.
    window->ListBox1->clearSelection();
    fill(c().recordA);
    click(c().modify);
    EXPECT_EQ(Texts(), QStringList({U("編集リストを選択してください")}));
    EXPECT_EQ(ListTexts(window.get()), QStringList({U(c().lineA), U(c().lineB)}));

    // The selected entry is replaced in place and stays selected.
    select(1);
    fill(c().recordA);
    click(c().modify);
    EXPECT_EQ(msg::LastText(), U("更新しました"));
    EXPECT_EQ(ListTexts(window.get()), QStringList({U(c().lineA), U(c().lineA)}));
    EXPECT_EQ(window->ListBox1->currentIndex().row(), 1);
    EXPECT_TRUE(window->ListBox1->selectionModel()->isSelected(window->List()->index(1)));
}

TEST_P(MasterWindowTest, DeleteAsksAndAlwaysEmptiesTheTextInputs) {
    fill(c().recordA);
    click(c().add);
    fill(c().recordB);
    click(c().add);

    struct Step {
        int row; // -1: nothing selected
        bool answer;
        QString message;
        QStringList after;
    } steps[] = {
        {-1, true, U("削除リストを選択してください"), {U(c().lineA), U(c().lineB)}},
        {0, false, U("削除してもいいですか？"), {U(c().lineA), U(c().lineB)}},
        {0, true, U("削除してもいいですか？"), {U(c().lineB)}},
    };
    for (const Step& s : steps) {
        msg::History().clear();
        if (s.row >= 0)
            select(s.row);
        else
            window->ListBox1->clearSelection();
        fill(c().recordA);
        QString keptDate;
        if (c().datePicker) keptDate = InputText(window.get(), c().datePicker);
        if (s.row >= 0) msg::QueueAnswer(s.answer);
        click(c().remove);
        EXPECT_EQ(Texts(), QStringList({s.message}));
        EXPECT_EQ(ListTexts(window.get()), s.after);
        for (const Input& in : c().recordA) {
            if (qobject_cast<QDateEdit*>(FindControl(window.get(), U(in.name)))) continue;
            EXPECT_EQ(InputText(window.get(), in.name), QString()) << in.name << " row " << s.row;
        }
        if (c().datePicker) {
            EXPECT_EQ(InputText(window.get(), c().datePicker), keptDate)
                << "pickers keep their dates";
        }
    }
    EXPECT_TRUE(window->ListBox1->selectionModel()->selectedIndexes().isEmpty())
        << "nothing selected after removing";
}

TEST_P(MasterWindowTest, WriteReplacesTheFileAndARestartReadsItBack) {
    // The file has to exist before the window is made again, since the window of SetUp() opened in
    // an empty folder.
    WriteBytes(U(c().file), S("old line\r\n"));
    reopen();
    EXPECT_EQ(ListTexts(window.get()), QStringList({U("old line")}));
    EXPECT_TRUE(window->UnsavedChangeText().isEmpty());

    fill(c().recordA);
    click(c().add);
    fill(c().recordB);
    click(c().add);
    // Row 0 is the line read from the file. With it removed and two entries added, the written
    // file shares nothing with the old one, so a write that merely appended would be noticed.
    select(0);
    msg::QueueAnswer(true);
    click(c().remove);
    // The file is still as the window read it, so no question is expected and no answer queued. An
    // unexpected question would get "no", and the checks of the message and the file would fail.
    click(c().write);
    EXPECT_EQ(msg::LastText(), U("保存しました"));
    EXPECT_FALSE(window->HasUnsavedChanges());
    EXPECT_TRUE(window->UnsavedChangeText().isEmpty());
    const std::string expected = S(c().lineA) + "\r\n" + S(c().lineB) + "\r\n";
    EXPECT_EQ(ReadBytes(U(c().file)), expected);
    // The lock file that every writer of the master takes stays beside it.
    EXPECT_EQ(QDir().entryList(QDir::Files), QStringList({U(c().file), U(c().file) + ".lock"}))
        << "no temporary file left";

    // Unwritten changes are gone after a restart; written ones are back.
    fill(c().recordA);
    // This third entry exists in the window alone; reopen() drops it without asking, and the list
    // has to come back with the two written lines.
    click(c().add);
    reopen();
    EXPECT_EQ(ListTexts(window.get()), QStringList({U(c().lineA), U(c().lineB)}));
    // Entries() holds code page 932 bytes, which S() makes from the UTF-8 literals, while
    // ListTexts() compares the decoded text.
    EXPECT_EQ(window->Entries(), std::vector<std::string>({S(c().lineA), S(c().lineB)}));
}

// Each text is tried with both buttons: five texts and two buttons make ten refusals, none of
// which may touch the list.
TEST_P(MasterWindowTest, AddAndModifyRefuseWhatTheFileCannotHold) {
    const char* field = c().recordA.back().name;
    QWidget* input = FindControl(window.get(), U(field));
    // A picker cannot take these texts, so a record that ends in one is tested through its first
    // input instead.
    if (qobject_cast<QDateEdit*>(input)) field = c().recordA.front().name;
    struct Case {
        const char* text;
        const char* says; // part of the message
    } cases[] = {
        {"東京,新宿", "カンマ"}, {"a,", "カンマ"},
        {"𠮷野家", "𠮷"}, // outside code page 932
        {"한글 ok", "한글"},     {"二行\nの名前", "改行"},
    };
    // The list needs one selected entry, or "編集" would ask for a selection before it looked at the
    // text. Line B differs from record A, so an entry changed in spite of the refusal shows.
    fill(c().recordB);
    click(c().add);
    select(0);
    for (const Case& k : cases) {
        for (const char* button : {c().add, c().modify}) {
            msg::History().clear();
            // The other inputs get valid values each time, so the message can come from nothing
            // but the text under test.
            fill(c().recordA);
            SetInput(window.get(), field, k.text);
            click(button);
            // One message for each click, even where several characters of the text are refused,
            // as in "한글 ok".
            ASSERT_EQ(msg::History().size(), 1) << k.text;
            EXPECT_TRUE(msg::LastText().contains(U(k.says))) << msg::LastText().toStdString();
            EXPECT_EQ(ListTexts(window.get()), QStringList({U(c().lineB)})) << k.text;
        }
    }
    // The characters that input methods produce for 〜 and − are stored.
    fill(c().recordA);
    SetInput(window.get(), field, "1〜2−3");
    click(c().add);
    // Two entries, line B and this one, also show that none of the refused texts got in.
    ASSERT_EQ(window->Entries().size(), 2u);
    // 0x81 0x60 and 0x81 0x7C are the two signs in code page 932. The literal is cut into pieces
    // because a hex escape takes in every hex digit that follows: "\x602" in one piece would be a
    // single escape.
    EXPECT_NE(window->Entries()[1].find("1\x81\x60"
                                        "2\x81\x7c"
                                        "3"),
              std::string::npos);
}

// A write that fails shows the error instead of "保存しました" and leaves the
// old file as it was. The tests run as root, whom a read-only folder does not
// stop, so the failures are made otherwise: a file size limit (the disk is
// full for this process) and a folder that takes the file's name.
TEST_P(MasterWindowTest, AFailedWriteLeavesTheOldFile) {
    // The function before() brings the failure about and after() takes it back. Both act on the
    // whole process or on the folder, so after() has to run before anything else is checked.
    struct Case {
        const char* what;
        std::function<void()> before, after;
    } cases[] = {
#ifndef _WIN32
        {"disk full",
         [] {
             // By default this signal ends the process when a write passes the size limit.
             // Ignored, it lets the write fail with an error that the window can report.
             std::signal(SIGXFSZ, SIG_IGN);
             // Just the soft limit is lowered; with the hard limit untouched the process may raise
             // it again. The old file has 10 bytes and fits, but the shortest new list, that of
             // the service master, starts with 10 + 15 bytes and passes 16.
             rlimit lim{16, RLIM_INFINITY};
             ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
         },
         [] {
             rlimit lim{RLIM_INFINITY, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &lim);
         }},
#endif
        {"name taken by a folder",
         [&] {
             // The master is deleted and a folder takes its name, so the finished file cannot be
             // put in its place. After rmdir() neither of them is left.
             QFile::remove(U(c().file));
             QDir().mkdir(U(c().file));
         },
         [&] { QDir().rmdir(U(c().file)); }},
    };
    for (const Case& k : cases) {
        const std::string old = S("old line\r\n");
        // Each round starts from the same file, and reopen() makes the window take it as the state
        // it has read; otherwise the second round would find the lines written by the first.
        WriteBytes(U(c().file), old);
        reopen();
        fill(c().recordA);
        click(c().add);
        fill(c().recordB);
        click(c().add);
        // From here on the history holds what the one failing write says, and nothing from the
        // steps before.
        msg::History().clear();
        k.before();
        click(c().write);
        k.after();
        ASSERT_EQ(msg::History().size(), 1) << k.what;
        EXPECT_EQ(msg::History().front().kind, msg::Kind::Error) << k.what;
        EXPECT_TRUE(msg::LastText().contains(U(c().file))) << msg::LastText().toStdString();
        // The additions have to survive the failure, still marked as unwritten, so that the user
        // can press "書込" again.
        EXPECT_TRUE(window->HasUnsavedChanges()) << k.what;
        EXPECT_EQ(ListTexts(window.get()),
                  QStringList({U("old line"), U(c().lineA), U(c().lineB)}));
        // True for the full disk alone. In the other round the file was removed by the test
        // itself, and there are no old bytes to compare.
        if (QFileInfo(U(c().file)).isFile()) {
            EXPECT_EQ(ReadBytes(U(c().file)), old) << k.what;
        }
        // Besides the master only the lock file that its writers take.
        EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(),
                  (QFileInfo(U(c().file)).exists() ? 1 : 0) + 1)
            << "no temporary file left: " << k.what;
        // Once the cause is gone the same list is written. A master that
        // was taken away meanwhile is a change of the file: the window's
        // additions go on top of it once the user agrees.
        const bool gone = !QFileInfo(U(c().file)).exists();
        // Queued for that round alone: with the file unchanged "書込" asks nothing, and the answer
        // would stay in the queue.
        if (gone) msg::QueueAnswer(true);
        click(c().write);
        EXPECT_EQ(msg::LastText(), U("保存しました"));
        // With the master gone, its old line counts as deleted by somebody else and is not brought
        // back: the file gets lines A and B. After the full disk it gets all three lines.
        EXPECT_EQ(ReadBytes(U(c().file)), (gone ? std::string() : S("old line\r\n")) +
                                              S(c().lineA) + "\r\n" + S(c().lineB) + "\r\n");
    }
}

TEST_P(MasterWindowTest, AnUnreadableFileGivesAnEmptyListAndAMessage) {
    QDir().mkdir(U(c().file));
    reopen();
    EXPECT_EQ(window->List()->rowCount(), 0);
    ASSERT_EQ(msg::History().size(), 1);
    EXPECT_EQ(msg::History().front().kind, msg::Kind::Error);
    EXPECT_TRUE(msg::LastText().contains(U(c().file)));
    QDir().rmdir(U(c().file));
}

TEST_P(MasterWindowTest, AClickOnTheSelectedEntryFillsTheInputsAgain) {
    fill(c().recordA);
    click(c().add);
    window->show();
    QListView* list = window->ListBox1;
    const QPoint at = list->visualRect(list->model()->index(0, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(list->currentIndex().row(), 0);
    fill(c().recordB);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    for (const Input& in : c().recordA)
        EXPECT_EQ(InputText(window.get(), in.name), U(in.value)) << in.name;
    window->hide();
}

// Lines written before the added fields read, edit and write back with every
// field kept; the added fields are checked as they are entered.
TEST(MasterAddedFields, OldLinesKeepTheirFieldsAndNewValuesAreChecked) {
    homeplan::test::ScopedWorkDir dir;
    struct Case {
        const char* file;
        std::function<MasterWindow*()> make;
        const char* oldLine;
        const char* modify;
        const char* input; // an added input
        const char* bad;
        const char* named; // the field the message names
        const char* good;
        const char* written;
    } cases[] = {
        {"Riyou.txt", [] { return new ClientMasterWindow(); },
         "0000100001,山田 太郎,1935/04/12,架空区1-2,初回,認定済,2026/10/01,2026/11/01,2027/10/31,"
         "要介護２,一人暮らし",
         "Btn_MOD", "Edit5", "13100", "保険者番号", "131001",
         "0000100001,山田 太郎,1935/04/12,架空区1-2,初回,認定済,2026/10/01,2026/11/01,2027/10/31,"
         "要介護２,一人暮らし,131001,,,,"},
        {"Riyou.txt", [] { return new ClientMasterWindow(); },
         "0000000001,名,1935/04/12,,,,2026/10/01,2026/11/01,2027/10/31,,", "Btn_MOD", "Edit7",
         "やまだ", "フリガナ", "ヤマダ",
         "0000000001,名,1935/04/12,,,,2026/10/01,2026/11/01,2027/10/31,,,,,ヤマダ,,"},
        {"Jisya.txt", [] { return new AuthorMasterWindow(); }, "みどり,架空区9-9,高橋 由美",
         "BtnMody", "Edit4", "13000000434", "事業所番号", "1300000043",
         "みどり,架空区9-9,高橋 由美,1300000043,"},
        {"Jisya.txt", [] { return new AuthorMasterWindow(); }, "みどり,架空区9-9,高橋 由美",
         "BtnMody", "Edit5", "1000009", "郵便番号", "100-0009",
         "みどり,架空区9-9,高橋 由美,,100-0009"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bad);
        WriteBytes(U(k.file), S(k.oldLine) + "\r\n");
        std::unique_ptr<MasterWindow> w(k.make());
        w->ListBox1->setCurrentIndex(w->List()->index(0));
        msg::History().clear();
        SetInput(w.get(), k.input, k.bad);
        FindControl<QPushButton>(w.get(), U(k.modify))->click();
        ASSERT_EQ(msg::History().size(), 1);
        EXPECT_TRUE(msg::LastText().contains(U(k.named))) << msg::LastText().toStdString();
        EXPECT_EQ(w->Entries(), std::vector<std::string>{S(k.oldLine)});
        SetInput(w.get(), k.input, k.good);
        FindControl<QPushButton>(w.get(), U(k.modify))->click();
        FindControl<QPushButton>(w.get(), QStringLiteral("Btn_Write"))->click();
        EXPECT_EQ(ReadBytes(U(k.file)), S(k.written) + "\r\n");
        w.reset();
    }
}

TEST(MasterUnshownFields, AnEditKeepsTheFieldsNoInputShows) {
    // Lines a newer program wrote carry fields after those this one knows:
    // 編集 changes only what an input shows and writes the rest back as read.
    homeplan::test::ScopedWorkDir dir;
    struct Case {
        const char* file;
        std::function<MasterWindow*()> make;
        const char* line;
        const char* modify;
        const char* input;
        const char* value;
        const char* written;
    } cases[] = {
        {"Riyou.txt", [] { return new ClientMasterWindow(); },
         "0000100001,山田 太郎,1935/04/12,架空区1-2,初回,認定済,2026/10/01,2026/11/01,2027/10/31,"
         "要介護２,一人暮らし,131001,,,,,80,新しい項目, 空白 ,,最後",
         "Btn_MOD", "Edit2", "山田 次郎",
         "0000100001,山田 次郎,1935/04/12,架空区1-2,初回,認定済,2026/10/01,2026/11/01,2027/10/31,"
         "要介護２,一人暮らし,131001,,,,,80,新しい項目, 空白 ,,最後"},
        {"Riyou.txt", [] { return new ClientMasterWindow(); },
         "0000100001,山田 太郎,1935/04/12,,,,,,,,,,,,,,,次の版の項目", "Btn_MOD", "Edit4", "架空区",
         "0000100001,山田 太郎,1935/04/12,架空区,,,,,,,,,,,,,,次の版の項目"},
        {"Jigyosyo.txt", [] { return new OfficeMasterWindow(); },
         "ひまわり,1300000111,11 訪問介護,,架空区3,,,,追加A,追加B", "BtnMody", "Edit3", "100-0011",
         "ひまわり,1300000111,11 訪問介護,100-0011,架空区3,,,,追加A,追加B"},
        {"Jisya.txt", [] { return new AuthorMasterWindow(); },
         "みどり,架空区9-9,高橋 由美,1300000043,100-0009,別の窓の値", "BtnMody", "Edit3", "高橋 真",
         "みどり,架空区9-9,高橋 真,1300000043,100-0009,別の窓の値"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        WriteBytes(U(k.file), S(k.line) + "\r\n");
        std::unique_ptr<MasterWindow> w(k.make());
        w->ListBox1->setCurrentIndex(w->List()->index(0));
        SetInput(w.get(), k.input, k.value);
        FindControl<QPushButton>(w.get(), U(k.modify))->click();
        EXPECT_EQ(msg::LastText(), U("更新しました"));
        FindControl<QPushButton>(w.get(), QStringLiteral("Btn_Write"))->click();
        EXPECT_EQ(ReadBytes(U(k.file)), S(k.written) + "\r\n");
        w.reset();
    }
}

TEST_P(MasterWindowTest, OneClickOrAnArrowKeyFillsTheInputsAtOnce) {
    fill(c().recordA);
    click(c().add);
    fill(c().recordB);
    click(c().add);
    window->show();
    QListView* list = window->ListBox1;
    list->clearSelection();
    list->setCurrentIndex(QModelIndex());

    // The inputs still hold record B; one click on entry A shows A.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    for (const Input& in : c().recordA)
        EXPECT_EQ(InputText(window.get(), in.name), U(in.value)) << in.name;

    // The arrow key moves to B and shows B.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex().row(), 1);
    for (const Input& in : c().recordB)
        EXPECT_EQ(InputText(window.get(), in.name), U(in.value)) << in.name;

    // One click on A, then "編集" without typing keeps A as it was.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    click(c().modify);
    EXPECT_EQ(ListTexts(window.get()), QStringList({U(c().lineA), U(c().lineB)}));
    window->hide();
}

// The end of the range is not included, so four rows give the indices 0 to 3. A window added to
// the table gets all the TEST_P tests without a change here.
INSTANTIATE_TEST_SUITE_P(Masters, MasterWindowTest,
                         ::testing::Range<std::size_t>(0, Windows().size()), PrintName);

// ---- what is particular to each window ------------------------------------

class MastersTest : public ::testing::Test {
  protected:
    // Opens no window, unlike the fixture above: these tests put their files in place first and
    // then make the window they need.
    void SetUp() override { msg::History().clear(); }
    homeplan::test::ScopedWorkDir dir;
};

TEST_F(MastersTest, AuthorWindowLooksAsDesigned) {
    AuthorMasterWindow w;
    EXPECT_EQ(w.windowTitle(), U("自社情報（作成者マスター）"));
    EXPECT_EQ(w.Label1->text(), U("作　成　者　情　報"));
    EXPECT_EQ(w.Edit2->geometry(), QRect(48, 136, 321, 20));
    // The office number row sits above the buttons, which moved down for it.
    EXPECT_EQ(w.ListBox1->geometry(), QRect(8, 312, 417, 109));
    EXPECT_EQ(w.Edit4->geometry(), QRect(136, 208, 97, 20));
    EXPECT_EQ(w.Bnt_Cansel->text(), U("戻る"));
}

// A date nobody entered is stored empty; a date typed, picked or loaded is
// stored as yyyy/mm/dd, and Delete takes it back to "not entered".
TEST_F(MastersTest, ClientDatesNobodyEnteredStayEmpty) {
    ClientMasterWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QList<QDateEdit*> pickers{w.DateTimePicker4, w.DateTimePicker1, w.DateTimePicker2,
                                    w.DateTimePicker3};
    for (QDateEdit* d : pickers)
        EXPECT_EQ(d->text(), U("未入力")) << d->objectName().toStdString();
    auto* add = FindControl<QPushButton>(&w, QStringLiteral("Btn_ADD"));
    ASSERT_NE(add, nullptr);
    w.Edit1->setText(U("0000000009"));
    w.Edit2->setText(U("佐藤"));
    w.Edit4->setText(U("架空市1-1"));
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(w.Entries().size(), 1u);
    EXPECT_EQ(w.Entries()[0], S("0000000009,佐藤,,架空市1-1,,,,,,,,,,,,"));

    // Typed: the first digit starts the year of today's date.
    w.DateTimePicker4->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.DateTimePicker4, QStringLiteral("19400506"));
    EXPECT_EQ(w.DateTimePicker4->date(), QDate(1940, 5, 6));
    // An arrow key shows today; Delete clears again.
    w.DateTimePicker1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.DateTimePicker1, Qt::Key_Up);
    EXPECT_EQ(w.DateTimePicker1->date(), QDate::currentDate());
    QTest::keyClick(w.DateTimePicker1, Qt::Key_Delete);
    EXPECT_EQ(w.DateTimePicker1->text(), U("未入力"));
    w.DateTimePicker3->setDate(QDate(2027, 3, 31));
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(w.Entries().size(), 2u);
    EXPECT_EQ(w.Entries()[1], S("0000000009,佐藤,1940/05/06,架空市1-1,,,,,2027/03/31,,,,,,,"));

    // Selecting an entry shows its dates, and "not entered" where it has none.
    w.ListBox1->setCurrentIndex(w.List()->index(0));
    for (QDateEdit* d : pickers)
        EXPECT_EQ(d->text(), U("未入力")) << d->objectName().toStdString();
    w.ListBox1->setCurrentIndex(w.List()->index(1));
    EXPECT_EQ(w.DateTimePicker4->text(), U("1940/05/06"));
    EXPECT_EQ(w.DateTimePicker1->text(), U("未入力"));
    EXPECT_EQ(w.DateTimePicker3->text(), U("2027/03/31"));
    EXPECT_EQ(w.Label7->text(), QString(QChar(0xFF5E)));
}

// A date a line holds that no picker can show is named with its field's
// caption, and that picker keeps what it showed.
TEST_F(MastersTest, AnUnreadableDateIsNamedAndLeavesItsPicker) {
    WriteBytes(QStringLiteral("Riyou.txt"),
               S("0009,佐藤,1940/13/45,架空市1-1,,,2024/04/01,,,,,,,,,") + "\r\n");
    ClientMasterWindow w;
    w.show();
    w.ListBox1->setCurrentIndex(w.List()->index(0));
    const QStringList boxes = Texts();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(U("日付として読めない値")));
    EXPECT_TRUE(boxes[0].contains(
        QString::fromUtf8(homeplan::ClientRecord::Caption(&homeplan::ClientRecord::birthDate)) +
        U("：「1940/13/45」")))
        << boxes[0].toStdString();
    EXPECT_EQ(w.DateTimePicker4->text(), U("未入力"));
    EXPECT_EQ(w.DateTimePicker1->text(), U("2024/04/01"));
    EXPECT_EQ(w.Edit2->text(), U("佐藤"));
}

// The lists of a code table take no typed text; a stored value outside the
// table still loads, shows and is written back unchanged.
TEST_F(MastersTest, CodeTableListsAreChooseOnly) {
    const char* old = "0000000001,山田,,住所,再開,認定済,,,,事業対象,,,,,M,";
    WriteBytes(QStringLiteral("Riyou.txt"), S(old) + "\r\n" + S("2,佐藤,,,,,,,,,,,,,,") + "\r\n");
    WriteBytes(QStringLiteral("Jigyosyo.txt"), S("あおぞら,1300000155,15,,") + "\r\n");
    ClientMasterWindow w;
    OfficeMasterWindow o;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (QComboBox* c : {w.ComboBox1, w.ComboBox2, w.ComboBox3, w.ComboBox5, o.ComboBox1}) {
        SCOPED_TRACE(c->objectName().toStdString());
        EXPECT_FALSE(c->isEditable());
        EXPECT_EQ(c->currentText(), QString()) << "nothing chosen at first";
    }
    w.ComboBox1->setFocus();
    QTest::keyClicks(w.ComboBox1, QStringLiteral("ZZZ"));
    EXPECT_EQ(w.ComboBox1->currentText(), QString());

    // The old values show as they are and go back into the line unchanged,
    // except where a check refuses them (性別 is 男, 女 or empty).
    w.ListBox1->setCurrentIndex(w.List()->index(0));
    EXPECT_EQ(w.ComboBox1->currentText(), U("再開"));
    EXPECT_EQ(w.ComboBox3->currentText(), U("事業対象"));
    EXPECT_EQ(w.ComboBox5->currentText(), U("M"));
    w.ComboBox5->setCurrentIndex(w.ComboBox5->findText(U("女")));
    w.Btn_MOD->click();
    EXPECT_EQ(w.Entries()[0], S("0000000001,山田,,住所,再開,認定済,,,,事業対象,,,,,女,"));
    // Another entry does not offer them.
    w.ListBox1->setCurrentIndex(w.List()->index(1));
    EXPECT_EQ(w.ComboBox1->findText(U("再開")), -1);
    EXPECT_EQ(w.ComboBox1->currentText(), QString());

    o.ListBox1->setCurrentIndex(o.List()->index(0));
    EXPECT_EQ(o.ComboBox1->currentText(), U("15")) << "a code without its name";
    FindControl<QPushButton>(&o, QStringLiteral("BtnMody"))->click();
    EXPECT_EQ(o.Entries()[0], S("あおぞら,1300000155,15,,"));
}

TEST_F(MastersTest, ClientCombosCompleteATypedBeginning) {
    ClientMasterWindow w;
    // The completion works while the box has the focus, as when the user types.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // "家" begins exactly one of the offered reasons and is completed to it; "自立" begins none and
    // stays as typed.
    struct Case {
        QComboBox* combo;
        const char* typed;
        const char* result;
    } cases[] = {
        {w.ComboBox4, "家", "家族等が障害、疾病等"},
        {w.ComboBox4, "自立", "自立"},
    };
    for (const Case& k : cases) {
        k.combo->setFocus();
        ASSERT_TRUE(k.combo->lineEdit()->hasFocus());
        k.combo->setEditText(QString());
        // The number of choices before typing. An editable QComboBox by default adds a typed text
        // to its list on Return, which would make this number grow.
        const int offered = k.combo->count();
        // Japanese text arrives from the input method, one commit at a time.
        for (QChar ch : U(k.typed)) {
            // A commit event is how finished text from an input method reaches the edit.
            // QTest::keyClicks() would send key presses instead and leave that path untested.
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QApplication::sendEvent(k.combo->lineEdit(), &commit);
        }
        EXPECT_EQ(k.combo->currentText(), U(k.result)) << k.typed;
        QTest::keyClick(k.combo->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(k.combo->currentText(), U(k.result)) << k.typed;
        EXPECT_EQ(k.combo->count(), offered) << "typed text is not offered afterwards";
    }
}

TEST_F(MastersTest, ClientLinesNotWrittenHereAreReadAsFarAsTheyGo) {
    WriteBytes(
        QStringLiteral("Riyou.txt"),
        S("1,短い 行\r\n2,日付違い,1999/13/40,住所,初回,認定済,昨日,2001/2/3,2002/03/04,x,y\r\n"));
    ClientMasterWindow w;
    w.DateTimePicker1->setDate(QDate(2010, 1, 1));
    w.ListBox1->setCurrentIndex(w.List()->index(0));
    EXPECT_EQ(w.Edit2->text(), U("短い 行"));
    EXPECT_EQ(w.Edit4->text(), QString());
    EXPECT_EQ(w.ComboBox4->currentText(), QString());
    EXPECT_EQ(w.DateTimePicker1->text(), U("未入力")) << "a missing date was never entered";
    EXPECT_TRUE(msg::History().isEmpty()) << "missing fields are simply empty";

    w.DateTimePicker1->setDate(QDate(2010, 1, 1));
    w.DateTimePicker4->setDate(QDate(1930, 4, 1));
    w.ListBox1->setCurrentIndex(w.List()->index(1));
    EXPECT_EQ(w.Edit4->text(), U("住所"));
    EXPECT_EQ(w.DateTimePicker2->date(), QDate(2001, 2, 3));
    EXPECT_EQ(w.DateTimePicker3->date(), QDate(2002, 3, 4));
    EXPECT_EQ(w.DateTimePicker4->date(), QDate(1930, 4, 1)) << "unreadable date left alone";
    EXPECT_EQ(w.DateTimePicker1->date(), QDate(2010, 1, 1));
    EXPECT_EQ(w.ComboBox4->currentText(), U("y"));
    ASSERT_EQ(msg::History().size(), 1);
    EXPECT_TRUE(msg::LastText().contains(U("1999/13/40")));
    EXPECT_TRUE(msg::LastText().contains(U("昨日")));
}

TEST_F(MastersTest, ReasonOffersTheCodeTableWordsAndKeepsAStoredOldOne) {
    const char* old =
        "0000000001,山田,1930/04/01,住所,継続,認定済,2007/12/17,2008/01/01,2008/12/31,要介護３,"
        "家族が障害、疾病";
    WriteBytes(QStringLiteral("Riyou.txt"), S(old) + "\r\n");
    ClientMasterWindow w;
    QStringList offered;
    for (int i = 0; i < w.ComboBox4->count(); ++i)
        offered << w.ComboBox4->itemText(i);
    EXPECT_EQ(offered, QStringList({U("一人暮らし"), U("家族等が障害、疾病等"), U("その他")}));

    // The old wording loads as it is and is written back as it is (the
    // fields added after it come back empty).
    w.ListBox1->setCurrentIndex(w.List()->index(0));
    EXPECT_EQ(w.ComboBox4->currentText(), U("家族が障害、疾病"));
    w.Btn_MOD->click();
    w.Btn_Write->click();
    EXPECT_EQ(ReadBytes(QStringLiteral("Riyou.txt")), S(old) + ",,,,,\r\n");

    // Picking the offered value stores the new wording.
    w.ComboBox4->setCurrentIndex(1);
    w.Btn_MOD->click();
    ASSERT_EQ(w.Entries().size(), 1u);
    EXPECT_EQ(SplitMasterLine(w.Entries()[0]).at(10), S("家族等が障害、疾病等"));
}

TEST_F(MastersTest, ServicePickTakesTheFirstCommaField) {
    WriteBytes(QStringLiteral("Service.txt"),
               S("通所介護,デイ\r\nホーム ヘルプ\r\n\r\n訪問入浴介護サービス（長い名前）\r\n"));
    ServiceMasterWindow w;
    struct Case {
        int row;
        const char* name;
    } cases[] = {
        {0, "通所介護"}, {1, "ホーム ヘルプ"}, {2, ""}, {3, "訪問入浴介護サービス（長い名前）"}};
    for (const Case& k : cases) {
        w.Edit1->setText(U("x"));
        w.ListBox1->setCurrentIndex(w.List()->index(k.row));
        EXPECT_EQ(w.Edit1->text(), U(k.name)) << k.row;
    }
    EXPECT_EQ(w.List()->index(0).data().toString(), U("通所介護,デイ"));

    // An empty name is added as an empty entry.
    w.Edit1->clear();
    auto* add = FindControl<QPushButton>(&w, QStringLiteral("Button1"));
    ASSERT_NE(add, nullptr);
    add->click();
    EXPECT_EQ(w.Entries().back(), "");
    EXPECT_EQ(w.List()->rowCount(), 5);
}

TEST_F(MastersTest, TheFileHoldsShiftJisLinesWithCrLf) {
    ServiceMasterWindow w;
    auto* add = FindControl<QPushButton>(&w, QStringLiteral("Button1"));
    auto* write = FindControl<QPushButton>(&w, QStringLiteral("Btn_Write"));
    ASSERT_NE(add, nullptr);
    ASSERT_NE(write, nullptr);
    w.Edit1->setText(U("ホーム ヘルプ"));
    add->click();
    // The second byte of this character is 0x5C, the code of the backslash, so code that looks at
    // single bytes for that sign would spoil it.
    w.Edit1->setText(U("表"));
    add->click();
    write->click();
    // Written out as bytes instead of through S(), so that the encoding is checked without relying
    // on the test's own conversion.
    EXPECT_EQ(ReadBytes(QStringLiteral("Service.txt")),
              "\x83\x7a\x81\x5b\x83\x80 \x83\x77\x83\x8b\x83\x76\r\n\x95\x5c\r\n");
}

TEST_F(MastersTest, ServiceOpensModallyAlsoWhileOpenAsAWindow) {
    ServiceMasterWindow w;
    for (bool openBefore : {false, true}) {
        if (openBefore)
            w.show();
        else
            w.hide();
        bool wasModal = false;
        // The modal call below does not return until the window closes, so the look from inside is
        // queued first and runs as soon as the modal loop handles events.
        QTimer::singleShot(0, [&] {
            wasModal = QApplication::activeModalWidget() == &w;
            w.Edit1->setText(U("picked"));
            // Ends the modal loop; without this click the test would wait forever. Text in Edit1
            // that was not added is no change of the list, so no question comes up.
            w.Bnt_Cansel->click();
        });
        w.ShowModalForPick();
        EXPECT_TRUE(wasModal) << openBefore;
        EXPECT_EQ(w.isVisible(), openBefore) << "shown again as it was";
        EXPECT_FALSE(w.isModal());
        // The input keeps its text after the window has closed, which is what the caller of a pick
        // relies on.
        EXPECT_EQ(w.Edit1->text(), U("picked"));
    }
    w.hide();
}

TEST_F(MastersTest, TabOrderFollowsTheDesign) {
    struct Case {
        std::function<MasterWindow*()> make;
        QStringList order;
    } cases[] = {
        {[] { return new AuthorMasterWindow(); },
         {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Btn_Write", "Bnt_Cansel", "ListBox1",
          "Button1", "BtnDelete", "BtnMody"}},
        {[] { return new ClientMasterWindow(); },
         // The date pickers where they stand, among the other inputs.
         {"Edit1",     "Edit2",           "DateTimePicker4", "Edit4",           "ComboBox1",
          "ComboBox2", "DateTimePicker1", "DateTimePicker2", "DateTimePicker3", "ComboBox3",
          "ComboBox4", "Edit5",           "Edit6",           "Edit7",           "ComboBox5",
          "ComboBox6", "Edit8",           "ListBox1",        "Btn_ADD",         "Btn_MOD",
          "Btn_DEL",   "Btn_Write",       "Btn_RTN"}},
    };
    for (const Case& k : cases) {
        std::unique_ptr<MasterWindow> w(k.make());
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        FindControl(w.get(), k.order.front())->setFocus();
        QStringList seen;
        for (qsizetype i = 0; i < k.order.size(); ++i) {
            QWidget* f = QApplication::focusWidget();
            ASSERT_NE(f, nullptr);
            // An editable combo or a date picker focuses its inner edit.
            if (f->parentWidget() && f->parentWidget() != w.get()) f = f->parentWidget();
            seen << f->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        EXPECT_EQ(seen, k.order);
        w->hide();
    }
}

} // namespace

// The client's date pickers show their whole date, and a year typed over
// the year takes effect at once.
TEST_F(MastersTest, DatePickersShowTheWholeDateAndTakeATypedYear) {
    ClientMasterWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (QDateEdit* d :
         {w.DateTimePicker4, w.DateTimePicker1, w.DateTimePicker2, w.DateTimePicker3}) {
        SCOPED_TRACE(d->objectName().toStdString());
        d->setDate(QDate(2008, 12, 31));
        // A picker narrower than its size hint would cut off part of the date.
        EXPECT_GE(d->width(), d->sizeHint().width());
        // A click into the year, then the digits.
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(8, d->height() / 2));
        // The digits replace the year alone. The date is read right afterwards, without Return or
        // a change of focus, and month and day have to be the 12/31 set above.
        QTest::keyClicks(d, QStringLiteral("2030"));
        EXPECT_EQ(d->date(), QDate(2030, 12, 31));
    }
}

// "戻る", Escape and the close box ask before leaving changes unwritten;
// いいえ (the default) keeps the window open. Without changes they just close.
TEST_F(MastersTest, LeavingWithUnwrittenChangesAsks) {
    ClientMasterWindow w;
    // The three ways out share one window and one set of checks, so a way that closed the window
    // past the question would be found.
    struct Way {
        const char* what;
        std::function<void()> leave;
    } ways[] = {
        {"戻る", [&] { QTest::mouseClick(w.Btn_RTN, Qt::LeftButton); }},
        {"Escape", [&] { QTest::keyClick(w.Edit1, Qt::Key_Escape); }},
        {"close box", [&] { w.close(); }},
    };
    // Each round leaves three times: without changes, with an unwritten entry (first "no", then
    // "yes"), and after the write. Its end in the written state is what lets the next round start
    // with nothing to lose.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.Edit1->setFocus();
        msg::History().clear();
        way.leave();
        EXPECT_TRUE(Texts().isEmpty()) << "nothing to lose, no question";
        EXPECT_FALSE(w.isVisible());

        w.show();
        w.Edit1->setFocus();
        w.Edit2->setText(U("佐藤"));
        QTest::mouseClick(w.Btn_ADD, Qt::LeftButton);
        ASSERT_TRUE(w.HasUnsavedChanges());
        way.leave(); // no answer queued: いいえ
        // Counts the question alone: the history was emptied before the first leaving, which asked
        // nothing, and adding an entry says nothing either.
        ASSERT_EQ(Texts().size(), 1);
        EXPECT_TRUE(Texts()[0].contains(U("書込"))) << Texts()[0].toStdString();
        EXPECT_TRUE(w.isVisible());
        msg::QueueAnswer(true);
        way.leave();
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(w.HasUnsavedChanges()) << "the list keeps them until the exit";
        // Written: leaving asks nothing.
        w.show();
        // The entry outlasted the closing, so the window shown again can still write it.
        QTest::mouseClick(FindControl<QPushButton>(&w, QStringLiteral("Btn_Write")),
                          Qt::LeftButton);
        // Takes out the report of the write, which would otherwise count as a question in the
        // check below.
        msg::History().clear();
        way.leave();
        EXPECT_TRUE(Texts().isEmpty());
        EXPECT_FALSE(w.isVisible());
    }
}

namespace {

// Types text into the control with the keyboard focus, one key press per
// character (full-width characters as an input mode in 全角 sends them).
void TypeKeys(const QString& text) {
    for (QChar ch : text) {
        QWidget* to = QApplication::focusWidget();
        ASSERT_NE(to, nullptr);
        if (ch.unicode() < 0x80) {
            QTest::keyClick(to, static_cast<char>(ch.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(to, &press);
        QApplication::sendEvent(to, &release);
    }
}

// The control that has the keyboard focus, as a whole (a picker, not its edit).
QWidget* Focused(QWidget* window) {
    QWidget* f = QApplication::focusWidget();
    while (f && f->parentWidget() && f->parentWidget() != window)
        f = f->parentWidget();
    return f;
}

} // namespace

// A date typed as people write it: the separators move on within the date,
// never to the next control (which once took "05/20" over 被保険者番号).
TEST_F(MastersTest, SeparatorsTypedIntoADateStayInTheDate) {
    ClientMasterWindow w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    struct Case {
        const char* typed;
        QDate date;
    } cases[] = {
        {"1938/05/20", QDate(1938, 5, 20)},   {"1938.5.20", QDate(1938, 5, 20)},
        {"1938-1-5", QDate(1938, 1, 5)},      {"1938/12/1", QDate(1938, 12, 1)},
        {"1938／05／20", QDate(1938, 5, 20)}, {"2027/3/31//", QDate(2027, 3, 31)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        w.Edit1->setText(QStringLiteral("0000100010"));
        QTest::keyClick(w.DateTimePicker4, Qt::Key_Delete); // back to 未入力
        w.Edit2->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.Edit2, Qt::Key_Tab); // the birth date comes next
        ASSERT_EQ(Focused(&w), w.DateTimePicker4);
        TypeKeys(U(k.typed));
        EXPECT_EQ(Focused(&w), w.DateTimePicker4) << "the focus stays in the date";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(Focused(&w), w.Edit4) << "Tab goes on to 住所 below";
        EXPECT_EQ(w.DateTimePicker4->date(), k.date);
        EXPECT_EQ(w.Edit1->text(), QStringLiteral("0000100010"));
    }
    // The pickers of sheet (1) and of the period picker are the same entry.
    for (const char* name : {"DateTimePicker1", "DateTimePicker2", "DateTimePicker3"})
        EXPECT_NE(qobject_cast<DateEntry*>(FindControl(&w, U(name))), nullptr) << name;
}

// 被保険者番号 is ten half-width digits, checked at 追加 and 編集 and named;
// full-width digits typed into a number field come out half-width.
TEST_F(MastersTest, InsuredNumberIsTenHalfWidthDigits) {
    ClientMasterWindow w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Edit2->setText(U("佐藤"));
    w.Edit1->setFocus();
    TypeKeys(U("０００１２３４５６７"));
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("0001234567"));
    w.Edit8->setFocus();
    TypeKeys(U("０３-１２３４-５６７８"));
    EXPECT_EQ(w.Edit8->text(), QStringLiteral("03-1234-5678"));
    QTest::mouseClick(w.Btn_ADD, Qt::LeftButton);
    ASSERT_EQ(w.Entries().size(), 1u);
    EXPECT_EQ(SplitMasterLine(w.Entries()[0]).at(0), "0001234567");

    w.ListBox1->setCurrentIndex(w.List()->index(0));
    for (const char* bad : {"05/20", "123456789", "12345678901", "000012345X"}) {
        SCOPED_TRACE(bad);
        for (QPushButton* button : {w.Btn_ADD, w.Btn_MOD}) {
            msg::History().clear();
            w.Edit1->setText(QString::fromLatin1(bad));
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_EQ(Texts().size(), 1);
            EXPECT_TRUE(Texts()[0].contains(U("「被保険者番号」は半角数字10桁")))
                << Texts()[0].toStdString();
            ASSERT_EQ(w.Entries().size(), 1u);
            EXPECT_EQ(SplitMasterLine(w.Entries()[0]).at(0), "0001234567");
        }
    }
}

// The list shows each entry by its name and main fields, never the raw line;
// 介護区分 offers the levels of the exchange's code table.
TEST_F(MastersTest, ListsShowNamesAndMainFieldsAndCareLevelsComeFromTheCodeTable) {
    WriteBytes(QStringLiteral("Riyou.txt"),
               S("0000100010,田中 一郎,1938/05/20,架空区1-1,継続,認定済,2026/10/01,2026/11/01,"
                 "2027/10/31,要介護３,,131001,,,,03-0000-3333\r\n"));
    WriteBytes(QStringLiteral("Jisya.txt"),
               S("ケアセンター東,架空区2-2,山田 花子,1300000043,\r\n"));
    WriteBytes(QStringLiteral("Jigyosyo.txt"), S("ひまわり,1300000111,11 訪問介護,,架空区3\r\n"));
    ClientMasterWindow client;
    AuthorMasterWindow author;
    OfficeMasterWindow office;
    const struct {
        MasterWindow* w;
        const char* shown;
    } cases[] = {
        {&client, "田中 一郎　0000100010　要介護３　有効期間 2026/11/01～2027/10/31　架空区1-1"},
        {&author, "山田 花子　ケアセンター東　1300000043　架空区2-2"},
        {&office, "ひまわり　1300000111　11 訪問介護"},
    };
    for (const auto& k : cases) {
        ASSERT_EQ(k.w->List()->rowCount(), 1);
        EXPECT_EQ(k.w->List()->index(0).data().toString(), U(k.shown));
        EXPECT_FALSE(k.w->List()->index(0).data().toString().contains(QLatin1Char(',')));
    }
    QStringList offered;
    for (int i = 1; i < client.ComboBox3->count(); ++i) // after the empty "not chosen"
        offered << client.ComboBox3->itemText(i);
    EXPECT_EQ(offered, QStringList({U("要介護１"), U("要介護２"), U("要介護３"), U("要介護４"),
                                    U("要介護５"), U("要支援１"), U("要支援２"), U("事業対象者")}));
}

// An author line of a name alone would fill no office into sheet (1).
TEST_F(MastersTest, AnAuthorNameAloneIsRefusedWithTheFieldsNamed) {
    AuthorMasterWindow w;
    w.Edit3->setText(U("山田 花子"));
    w.Button1->click();
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_TRUE(Texts()[0].contains(U("「事業所名」と「事業所住所」"))) << Texts()[0].toStdString();
    EXPECT_TRUE(w.Entries().empty());
    w.Edit1->setText(U("ケアセンター東"));
    w.Button1->click();
    EXPECT_EQ(w.Entries().size(), 1u);
}

// Text typed into the inputs and not added or edited in is a change the
// closing asks about (Escape, 戻る, the exit's list of what is lost).
TEST_F(MastersTest, TypedInputNotAddedAsksBeforeClosing) {
    WriteBytes(QStringLiteral("Riyou.txt"), S("0000100010,田中,,,,,,,,,\r\n"));
    ClientMasterWindow w;
    const struct {
        const char* what;
        std::function<void()> leave;
    } ways[] = {
        {"Escape", [&] { QTest::keyClick(w.Edit2, Qt::Key_Escape); }},
        {"戻る", [&] { QTest::mouseClick(w.Btn_RTN, Qt::LeftButton); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.Edit2->setFocus();
        w.Edit2->selectAll();
        QTest::keyClicks(w.Edit2, QStringLiteral("Sato"));
        ASSERT_TRUE(w.HasUnsavedChanges());
        EXPECT_TRUE(w.UnsavedChangeText().contains(U("追加・編集していない")))
            << w.UnsavedChangeText().toStdString();
        msg::History().clear();
        way.leave(); // いいえ
        ASSERT_EQ(Texts().size(), 1);
        EXPECT_TRUE(Texts()[0].contains(U("追加・編集していません"))) << Texts()[0].toStdString();
        EXPECT_TRUE(w.isVisible());
        msg::QueueAnswer(true);
        way.leave();
        EXPECT_FALSE(w.isVisible());
        w.show();
        EXPECT_EQ(w.Edit2->text(), QStringLiteral("Sato")) << "kept until the exit";

        // Clicking an entry shows it: nothing typed, nothing asked.
        QTest::mouseClick(w.ListBox1->viewport(), Qt::LeftButton, {},
                          w.ListBox1->visualRect(w.List()->index(0)).center());
        EXPECT_FALSE(w.HasUnsavedChanges());
        msg::History().clear();
        way.leave();
        EXPECT_TRUE(Texts().isEmpty());
        EXPECT_FALSE(w.isVisible());
    }
}

// Another PC wrote the file: the merge empties every input, the dates too,
// so that 追加 cannot store a client with the dates of the one shown before.
TEST_F(MastersTest, AMergeWithAnotherPcsChangesEmptiesEveryInput) {
    WriteBytes(QStringLiteral("Riyou.txt"),
               S("0000100010,田中,1938/05/20,,,,2026/10/01,2026/11/01,2027/10/31,,\r\n"));
    ClientMasterWindow mine;
    ClientMasterWindow other; // the other PC, in the same folder
    mine.ListBox1->setCurrentIndex(mine.List()->index(0));
    ASSERT_EQ(mine.DateTimePicker4->date(), QDate(1938, 5, 20));
    mine.Edit1->setText(QStringLiteral("0000100020"));
    mine.Edit2->setText(U("鈴木"));
    mine.Btn_ADD->click();
    other.Edit1->setText(QStringLiteral("0000100030"));
    other.Edit2->setText(U("佐藤"));
    other.Btn_ADD->click();
    other.Btn_Write->click();

    msg::History().clear();
    msg::QueueAnswer(false); // not written yet
    mine.Btn_Write->click();
    ASSERT_FALSE(Texts().isEmpty());
    EXPECT_TRUE(Texts()[0].contains(U("他の端末で変更されています")));
    for (QDateEdit* d :
         {mine.DateTimePicker4, mine.DateTimePicker1, mine.DateTimePicker2, mine.DateTimePicker3})
        EXPECT_EQ(d->text(), U("未入力")) << d->objectName().toStdString();
    for (QLineEdit* e : {mine.Edit1, mine.Edit2, mine.Edit4, mine.Edit5, mine.Edit8})
        EXPECT_EQ(e->text(), QString()) << e->objectName().toStdString();
}
