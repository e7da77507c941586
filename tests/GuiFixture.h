#pragma once
// All windows created as the program creates them, in a fresh folder.
#include "gui/shell/LoadPlanDialog.h"
#include "gui/shell/MainWindow.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"
#include "tests/TestUtil.h"
#include "tests/TestWindows.h"
#include "tests/UserInput.h"

#include <QListView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/QStringPrinter.h"

#include <memory>

namespace homeplan::test {

class WindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Answers a failed test left queued must not reach the next one.
        for (int i = 0; i < 16; ++i)
            msg::AskOpenFile(nullptr, QString());
        work_ = std::make_unique<ScopedWorkDir>();
        WriteBytes(QStringLiteral("Conf.txt"),
                   "65535\r\n10789024\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
        OpenWindows();
        msg::History().clear();
    }
    void TearDown() override {
        CloseWindows();
        work_.reset();
    }
    QString file(const QString& name) const { return work_->file(name); }
    // The load dialog open, "ファイル選択" pressed and `path` chosen in the
    // file dialog (empty: cancelled).
    void PickPlanFile(const QString& path) {
        LoadPlanDialog* dialog = Windows().loadDialog.make();
        auto* button = FindControl<QPushButton>(dialog, QStringLiteral("Button1"));
        ASSERT_NE(button, nullptr);
        dialog->show();
        msg::QueueFileName(path);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // A double-click on entry `row` of the load dialog's list, the dialog
    // open.
    void DoubleClickPlan(int row, Qt::KeyboardModifiers keys = {}) {
        LoadPlanDialog* dialog = Windows().loadDialog.make();
        auto* list = FindControl<QListView>(dialog, QStringLiteral("ListBox1"));
        ASSERT_NE(list, nullptr);
        ASSERT_LT(row, list->model()->rowCount());
        dialog->show();
        DoubleClickEntry(list, list->model()->index(row, 0), keys);
    }
    // Texts of the boxes shown since the last call.
    QStringList shown() {
        QStringList out;
        for (const msg::Shown& s : msg::History())
            out << s.text;
        msg::History().clear();
        return out;
    }

    std::unique_ptr<ScopedWorkDir> work_;
};

// The record windows' folder: two clients in the client master, one author.
class RecordFolderTest : public WindowsTest {
  protected:
    void SetUp() override {
        WindowsTest::SetUp();
        WriteBytes(QStringLiteral("Riyou.txt"),
                   S("1,山田　花子,1940/01/02,住所,初回,認定済,2025/06/01,2025/06/01,2026/05/31,"
                     "要介護２,\r\n2,佐藤　一郎,1938/03/04,住所,初回,認定済,2025/06/01,2025/06/01,"
                     "2026/05/31,要介護１,\r\n"));
        WriteBytes(QStringLiteral("Jisya.txt"), S("事業所,所在地,鈴木　ケア\r\n"));
    }
};

} // namespace homeplan::test
