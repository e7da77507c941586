// The fields of the month's tickets in the master windows, opened from the
// main window's menu: 地域区分 and the unit price that follows in the office
// master, a price of the office's own with its reason, 給付率 of a client.
#include "gui/masters/ClientMasterWindow.h"
#include "gui/masters/MasterListModel.h"
#include "gui/masters/OfficeMasterWindow.h"
#include "gui/masters/ServiceCodeMasterWindow.h"
#include "tests/GuiFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace homeplan;
using homeplan::test::ReadBytes;
using homeplan::test::S;

namespace {
// Each test opens one master window from a menu action of the main window, fills its edit fields
// and boxes, clicks its buttons and then compares the file it wrote byte for byte, or by its last
// field. What a window says to the user is read back through shown(), and answers to dialogs are
// queued before the click that raises them. Trigger() has to come first in a test, because made()
// is read right after it and checked for null. Rows go into a window's list with one button and
// reach the file with Btn_Write, except in the import, which writes by itself.
class MasterPriceTest : public homeplan::test::WindowsTest {
  protected:
    static void Trigger(const char* action) {
        QAction* a = Windows().main->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_TRUE(a) << action;
        a->trigger();
    }
};
} // namespace

TEST_F(MasterPriceTest, OfficeAreaGivesThePriceAndAnOwnPriceWantsItsReason) {
    // A failed ASSERT inside Trigger() leaves that helper and not the test, so the window is
    // checked again below before it is used.
    Trigger("NJigyosyo");
    OfficeMasterWindow* w = Windows().officeMaster.made();
    ASSERT_TRUE(w && w->isVisible());
    w->Edit1->setText(U("みどりヘルパー"));
    w->Edit2->setText(QStringLiteral("1390000111"));
    // findText() gives -1 for a text that is not in the box, which would clear the choice and show
    // up in the label check.
    w->ComboBox1->setCurrentIndex(w->ComboBox1->findText(U("11 訪問介護")));
    w->ComboBox2->setCurrentIndex(w->ComboBox2->findText(U("3級地")));
    // Both labels fit 10 yen × (1 + 0.15 × labour share): 0.70 gives 11.05 here, 0.45 gives
    // 10.675, shown below as 10.68.
    EXPECT_EQ(w->Label9->text(), U("単位数単価 11.05 円（人件費割合 70%）"));
    w->ComboBox1->setCurrentIndex(w->ComboBox1->findText(U("15 通所介護")));
    EXPECT_EQ(w->Label9->text(), U("単位数単価 10.68 円（人件費割合 45%）"));
    // Back to 11 before adding, since the saved row is expected with that service and the label
    // has to follow each change of the box.
    w->ComboBox1->setCurrentIndex(w->ComboBox1->findText(U("11 訪問介護")));
    w->Button1->click();
    // An own price without a reason is refused by name.
    w->Edit2->setText(QStringLiteral("1390000112"));
    w->Edit5->setText(QStringLiteral("10.9"));
    EXPECT_EQ(w->Label9->text(), U("単位数単価 10.90 円（個別）"));
    // The refused click must add nothing: the file below holds 1390000112 once. It must also leave
    // the fields filled, as only the reason is typed before the next click.
    w->Button1->click();
    EXPECT_TRUE(shown().join(QString()).contains(U("単位数単価の理由"))) << "no complaint";
    w->Edit6->setText(U("市の独自加算"));
    w->Button1->click();
    w->Btn_Write->click();
    // The first row ends at its area, while the own price adds two fields. The price is saved as
    // typed, 10.9, although the label shows 10.90.
    EXPECT_EQ(ReadBytes(QStringLiteral("Jigyosyo.txt")),
              S("みどりヘルパー,1390000111,11 訪問介護,,,3級地\r\n"
                "みどりヘルパー,1390000112,11 訪問介護,,,3級地,10.9,市の独自加算\r\n"));
}

TEST_F(MasterPriceTest, ClientBenefitRateIsKept) {
    Trigger("N8");
    ClientMasterWindow* w = Windows().clientMaster.made();
    ASSERT_TRUE(w && w->isVisible());
    w->Edit2->setText(U("山田"));
    w->ComboBox6->setCurrentIndex(w->ComboBox6->findText(QStringLiteral("80")));
    w->Btn_ADD->click();
    w->Btn_Write->click();
    // Just the end of the file is compared, so the test does not depend on the client's other
    // fields.
    EXPECT_TRUE(ReadBytes(QStringLiteral("Riyou.txt")).ends_with(",80\r\n"))
        << ReadBytes(QStringLiteral("Riyou.txt"));
    // Selected again, the rate comes back into its box.
    w->ComboBox6->setCurrentIndex(0);
    // The box was moved to its first entry beforehand, so the check below does not read the value
    // left over from typing.
    w->ListBox1->setCurrentIndex(w->List()->index(0));
    EXPECT_EQ(w->ComboBox6->currentText(), QStringLiteral("80"));
}

TEST_F(MasterPriceTest, ServiceCodesByHandAndFromAnInsurersList) {
    Trigger("NServiceCode");
    auto* w = Windows().serviceCodes.made();
    ASSERT_TRUE(w && w->isVisible());
    // In the order of the edit fields, which is also the order of the saved row; the three empty
    // values become its trailing commas.
    const char* const values[] = {"111111", "身体介護", "387", "01", "1",
                                  "202404", "999999",   "",    "",   ""};
    for (int i = 0; i < 10; ++i)
        w->Edits[static_cast<std::size_t>(i)]->setText(U(values[i]));
    w->Button1->click();
    // A code of five characters is refused by its field's name.
    w->Edits[0]->setText(QStringLiteral("11111"));
    w->Button1->click();
    EXPECT_TRUE(shown().join(QString()).contains(U("サービスコード")));
    EXPECT_EQ(w->Entries().size(), 1u);
    w->Btn_Write->click();
    EXPECT_EQ(ReadBytes(QStringLiteral("ServiceCode.txt")),
              S("111111,身体介護,387,01,1,202404,999999,,,\r\n"));

    // 取込: what it adds and changes is shown before it writes.
    test::WriteBytes(
        QStringLiteral("list.csv"),
        S("\"131999\",\"11\",\"1111\",\"202404\",\"999999\",\"身体介護\",\"390\",\"01\","
          "\"\",\"\",\"3\",\"\",\"90\",\"\",\"1\",\"1\",\"1\",\"1\",\"20240301\"\r\n"
          "\"131999\",\"A2\",\"1111\",\"202404\",\"999999\",\"訪問型\",\"1176\",\"03\","
          "\"\",\"\",\"3\",\"10.90\",\"90\",\"\",\"1\",\"1\",\"1\",\"1\",\"20240301\"\r\n"));
    msg::QueueFileName(file(QStringLiteral("list.csv")));
    // The file name and the Yes are queued before the click, because the import asks for them
    // while the click is still being handled.
    msg::QueueAnswer(true);
    QTest::mouseClick(w->BtnImport, Qt::LeftButton);
    const QString told = shown().join(QLatin1Char('\n'));
    // Columns two and three of the list make up the code: 11 and 1111 give 111111, already held
    // with 387 units and so a change, while A2 and 1111 give the new A21111.
    EXPECT_TRUE(told.contains(U("追加 1 件、変更 1 件、そのまま 0 件"))) << told.toStdString();
    EXPECT_TRUE(told.contains(U("変更　111111　身体介護　387 → 390"))) << told.toStdString();
    // Fatal on purpose, as the next line indexes the second entry.
    ASSERT_EQ(w->Entries().size(), 2u);
    EXPECT_EQ(w->Entries()[1], S("A21111,訪問型,1176,03,1,202404,999999,,10.90,"));
    EXPECT_FALSE(w->ListChanged()) << "the list is the file as imported";
    // Answered No: nothing is written.
    const std::string before = ReadBytes(QStringLiteral("ServiceCode.txt"));
    // The list offers 400 where the file now holds 390, so there is a real change for the No to
    // hold back.
    test::WriteBytes(
        QStringLiteral("list.csv"),
        S("\"131999\",\"11\",\"1111\",\"202404\",\"999999\",\"身体介護\",\"400\",\"01\","
          "\"\",\"\",\"3\",\"\",\"90\",\"\",\"1\",\"1\",\"1\",\"1\",\"20240301\"\r\n"));
    msg::QueueFileName(file(QStringLiteral("list.csv")));
    msg::QueueAnswer(false);
    QTest::mouseClick(w->BtnImport, Qt::LeftButton);
    EXPECT_EQ(ReadBytes(QStringLiteral("ServiceCode.txt")), before);
}
