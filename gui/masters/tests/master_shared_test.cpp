// One working folder on a shared network folder, two PCs: this test program
// is one PC, a second process of it (the helper test below) is the other.
// Both read a master, both change it, both press "書込".
#include "gui/masters/ServiceMasterWindow.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/MsgBox.h"
#include "tests/TestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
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
    ASSERT_LT(row, w.ListBox1->count());
    w.ListBox1->setCurrentRow(row);
    auto* edit = w.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    Click(&w, "BtnMody");
}

// The other PC: a process of its own in the same folder.
int RunOtherPc(const QString& folder, int row, const QString& text) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kOtherPc),
               QStringList{folder, QString::number(row), text}.join(QLatin1Char('\n')));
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
    ASSERT_EQ(parts.size(), 3);
    ASSERT_TRUE(QDir::setCurrent(parts[0]));
    ServiceMasterWindow w;
    EditLine(w, parts[1].toInt(), parts[2]);
    msg::History().clear();
    Click(&w, "Btn_Write");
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
    EXPECT_EQ(mine.ListBox1->item(0)->text(), U("あちら3"));
    EXPECT_EQ(mine.ListBox1->item(1)->text(), U("通所介護（短時間）"));
    EXPECT_TRUE(mine.HasUnsavedChanges());
    msg::History().clear();
    Click(&mine, "Btn_Write"); // nothing changed meanwhile: written at once
    EXPECT_EQ(msg::LastText(), U("保存しました"));
    EXPECT_EQ(test::ReadBytes(dir.file(QStringLiteral("Service.txt"))),
              Service({"あちら3", "通所介護（短時間）"}));
}
