// One working folder on a shared network folder, two PCs: this test program
// is one PC, a second process of it (the helper test below) is the other.
// Both read a master, both change it, both press "書込".
#include "gui/masters/ClientMasterWindow.h"
#include "gui/masters/MasterListModel.h"
#include "gui/masters/ServiceMasterWindow.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/MsgBox.h"
#include "tests/TestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

using namespace homeplan;

namespace {

constexpr const char* kOtherPc = "HOMEPLAN_TEST_OTHER_PC"; // folder, row, text; one a line

void Click(QWidget* w, const char* name) {
    auto* b = w->findChild<QPushButton*>(U(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

// Edits one line of the service master through its window, as a user does.
void EditLine(ServiceMasterWindow& w, int row, const QString& text) {
    ASSERT_LT(row, w.List()->rowCount());
    w.ListBox1->setCurrentIndex(w.List()->index(row));
    auto* edit = w.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    Click(&w, "BtnMody");
}

// Edits one input of one client through the client master's window.
void EditClient(MasterWindow& w, int row, const QString& input, const QString& text) {
    ASSERT_LT(row, w.List()->rowCount());
    w.ListBox1->setCurrentIndex(w.List()->index(row));
    auto* edit = w.findChild<QLineEdit*>(input);
    ASSERT_NE(edit, nullptr) << input.toStdString();
    edit->setText(text);
    msg::History().clear();
    Click(&w, "Btn_MOD");
    ASSERT_EQ(msg::LastText(), U("更新しました"));
}

// The other PC: a process of its own in the same folder, which edits the
// input `input` of line `row` of the service master, or of the client master
// when `input` is given.
int RunOtherPc(const QString& folder, int row, const QString& text,
               const QString& input = QString()) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kOtherPc),
               QStringList{folder, QString::number(row), text, input}.join(QLatin1Char('\n')));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=MasterSharedFolderOtherPc.Run")});
    if (!p.waitForFinished(60000)) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

std::string Service(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines)
        s += test::S(l) + "\r\n";
    return s;
}

} // namespace

// Run only as the other PC of the tests below.
TEST(MasterSharedFolderOtherPc, Run) {
    const QString job = qEnvironmentVariable(kOtherPc);
    if (job.isEmpty()) GTEST_SKIP() << "run by the shared-folder tests";
    const QStringList parts = job.split(QLatin1Char('\n'));
    ASSERT_EQ(parts.size(), 4);
    ASSERT_TRUE(QDir::setCurrent(parts[0]));
    std::unique_ptr<MasterWindow> w;
    if (parts[3].isEmpty()) {
        auto* service = new ServiceMasterWindow;
        w.reset(service);
        EditLine(*service, parts[1].toInt(), parts[2]);
    } else {
        w.reset(new ClientMasterWindow);
        EditClient(*w, parts[1].toInt(), parts[3], parts[2]);
    }
    msg::History().clear();
    Click(w.get(), "Btn_Write");
    EXPECT_EQ(msg::LastText(), U("保存しました"));
}

class MasterSharedFolder : public ::testing::Test {
  protected:
    void SetUp() override { msg::History().clear(); }
    QStringList questions() const {
        QStringList q;
        for (const msg::Shown& s : msg::History())
            if (s.kind == msg::Kind::Question) q << s.text;
        return q;
    }
    test::ScopedWorkDir dir;
};

TEST_F(MasterSharedFolder, ChangesOfDifferentLinesAreBothKept) {
    test::WriteBytes(dir.file(QStringLiteral("Service.txt")),
                     Service({"訪問介護", "通所介護", "訪問看護"}));
    ServiceMasterWindow mine; // both PCs read the file
    EditLine(mine, 2, U("訪問看護（夜間）"));
    ASSERT_EQ(RunOtherPc(dir.path(), 1, U("通所リハ")), 0);

    msg::History().clear();
    msg::QueueAnswer(true); // write the merged list
    Click(&mine, "Btn_Write");
    EXPECT_TRUE(msg::History().first().text.contains(U("他の端末で変更されています")));
    EXPECT_EQ(questions().size(), 1) << "no line was changed on both sides";
    EXPECT_EQ(msg::LastText(), U("保存しました"));
    EXPECT_EQ(test::ReadBytes(dir.file(QStringLiteral("Service.txt"))),
              Service({"訪問介護", "通所リハ", "訪問看護（夜間）"}));
    EXPECT_FALSE(mine.HasUnsavedChanges());
}

TEST_F(MasterSharedFolder, AChangeOfTheSameLineIsAsked) {
    test::WriteBytes(dir.file(QStringLiteral("Service.txt")), Service({"訪問介護", "通所介護"}));
    for (bool takeMine : {true, false}) {
        SCOPED_TRACE(takeMine);
        const std::string start = test::ReadBytes(dir.file(QStringLiteral("Service.txt")));
        ServiceMasterWindow mine;
        EditLine(mine, 0, U(takeMine ? "こちら1" : "こちら2"));
        ASSERT_EQ(RunOtherPc(dir.path(), 0, U(takeMine ? "あちら1" : "あちら2")), 0);
        msg::History().clear();
        msg::QueueAnswer(takeMine); // the line both changed
        msg::QueueAnswer(true);     // write
        Click(&mine, "Btn_Write");
        ASSERT_EQ(questions().size(), 2);
        EXPECT_TRUE(questions()[0].contains(U(takeMine ? "あちら1" : "あちら2")));
        EXPECT_TRUE(questions()[0].contains(U(takeMine ? "こちら1" : "こちら2")));
        EXPECT_EQ(test::ReadBytes(dir.file(QStringLiteral("Service.txt"))),
                  Service({takeMine ? "こちら1" : "あちら2", "通所介護"}));
    }
    // Asked and answered "no" to writing: nothing is written, and the list
    // shows the merge to go on with.
    ServiceMasterWindow mine;
    EditLine(mine, 1, U("通所介護（短時間）"));
    ASSERT_EQ(RunOtherPc(dir.path(), 0, U("あちら3")), 0);
    msg::QueueAnswer(false);
    Click(&mine, "Btn_Write");
    EXPECT_EQ(test::ReadBytes(dir.file(QStringLiteral("Service.txt"))),
              Service({"あちら3", "通所介護"}));
    EXPECT_EQ(mine.List()->index(0).data().toString(), U("あちら3"));
    EXPECT_EQ(mine.List()->index(1).data().toString(), U("通所介護（短時間）"));
    EXPECT_TRUE(mine.HasUnsavedChanges());
    // The next 書込 asks again (いいえ: still nothing written), until はい.
    for (bool write : {false, true}) {
        msg::History().clear();
        msg::QueueAnswer(write);
        Click(&mine, "Btn_Write");
        ASSERT_EQ(questions().size(), 1) << write;
        EXPECT_TRUE(questions()[0].contains(U("書き込みますか"))) << write;
        EXPECT_EQ(test::ReadBytes(dir.file(QStringLiteral("Service.txt"))),
                  write ? Service({"あちら3", "通所介護（短時間）"})
                        : Service({"あちら3", "通所介護"}));
    }
    EXPECT_EQ(msg::LastText(), U("保存しました"));
}

// Two PCs edit one client: each field only one side changed is taken from
// that side without a question; a field both changed is asked about by its
// caption and the two values, never as raw lines.
TEST_F(MasterSharedFolder, ClientLinesMergeFieldByField) {
    const QString file = dir.file(QStringLiteral("Riyou.txt"));
    const char* tanaka = "0000100010,田中 一郎,1938/05/20,架空区1-1,継続,認定済,2026/10/01,"
                         "2026/11/01,2027/10/31,要介護２,,131001,,,,03-0000-3333";
    auto line = [&](const char* address, const char* phone) {
        QString l = U(tanaka);
        l.replace(U("架空区1-1"), U(address));
        l.replace(QStringLiteral("03-0000-3333"), QString::fromLatin1(phone));
        return test::S(l.toUtf8().constData()) + "\r\n";
    };
    test::WriteBytes(file, line("架空区1-1", "03-0000-3333"));
    {
        ClientMasterWindow mine; // PC A reads the file
        EditClient(mine, 0, QStringLiteral("Edit4"), U("架空区2-2"));
        // PC B changes the phone and writes.
        ASSERT_EQ(
            RunOtherPc(dir.path(), 0, QStringLiteral("03-1111-2222"), QStringLiteral("Edit8")), 0);
        msg::History().clear();
        msg::QueueAnswer(true); // write the merge
        Click(&mine, "Btn_Write");
        EXPECT_EQ(questions().size(), 1) << "only whether to write: no field was changed twice";
        EXPECT_EQ(msg::LastText(), U("保存しました"));
        EXPECT_EQ(test::ReadBytes(file), line("架空区2-2", "03-1111-2222"));
    }
    {
        ClientMasterWindow mine;
        EditClient(mine, 0, QStringLiteral("Edit8"), QStringLiteral("03-2222-4444"));
        ASSERT_EQ(
            RunOtherPc(dir.path(), 0, QStringLiteral("03-5555-6666"), QStringLiteral("Edit8")), 0);
        msg::History().clear();
        msg::QueueAnswer(false); // the phone: keep the other PC's
        msg::QueueAnswer(false); // and do not write yet
        Click(&mine, "Btn_Write");
        const QStringList q = questions();
        ASSERT_EQ(q.size(), 2);
        EXPECT_TRUE(q[0].contains(U("電話番号: 03-2222-4444 ／ 03-5555-6666")))
            << q[0].toStdString();
        EXPECT_TRUE(q[0].contains(U("田中 一郎"))) << q[0].toStdString();
        EXPECT_FALSE(q[0].contains(QLatin1Char(','))) << "no raw line: " << q[0].toStdString();
        EXPECT_EQ(test::ReadBytes(file), line("架空区2-2", "03-5555-6666"));
        // Cancelled: the next 書込 asks again before it writes.
        msg::History().clear();
        msg::QueueAnswer(true);
        Click(&mine, "Btn_Write");
        EXPECT_EQ(questions().size(), 1);
        EXPECT_EQ(msg::LastText(), U("保存しました"));
        EXPECT_EQ(test::ReadBytes(file), line("架空区2-2", "03-5555-6666"));
    }
}
