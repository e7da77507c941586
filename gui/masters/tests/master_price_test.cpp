// The fields of the month's tickets in the master windows, opened from the
// main window's menu: 地域区分 and the unit price that follows in the office
// master, a price of the office's own with its reason, 給付率 of a client.
#include "gui/masters/ClientMasterWindow.h"
#include "gui/masters/OfficeMasterWindow.h"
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
    Trigger("NJigyosyo");
    OfficeMasterWindow* w = Windows().officeMaster;
    ASSERT_TRUE(w && w->isVisible());
    w->Edit1->setText(U("みどりヘルパー"));
    w->Edit2->setText(QStringLiteral("1390000111"));
    w->ComboBox1->setCurrentIndex(w->ComboBox1->findText(U("11 訪問介護")));
    w->ComboBox2->setCurrentIndex(w->ComboBox2->findText(U("3級地")));
    EXPECT_EQ(w->Label9->text(), U("単位数単価 11.05 円（人件費割合 70%）"));
    w->ComboBox1->setCurrentIndex(w->ComboBox1->findText(U("15 通所介護")));
    EXPECT_EQ(w->Label9->text(), U("単位数単価 10.68 円（人件費割合 45%）"));
    w->ComboBox1->setCurrentIndex(w->ComboBox1->findText(U("11 訪問介護")));
    w->Button1->click();
    // An own price without a reason is refused by name.
    w->Edit2->setText(QStringLiteral("1390000112"));
    w->Edit5->setText(QStringLiteral("10.9"));
    EXPECT_EQ(w->Label9->text(), U("単位数単価 10.90 円（個別）"));
    w->Button1->click();
    EXPECT_TRUE(shown().join(QString()).contains(U("単位数単価の理由"))) << "no complaint";
    w->Edit6->setText(U("市の独自加算"));
    w->Button1->click();
    w->Btn_Write->click();
    EXPECT_EQ(ReadBytes(QStringLiteral("Jigyosyo.txt")),
              S("みどりヘルパー,1390000111,11 訪問介護,,,3級地\r\n"
                "みどりヘルパー,1390000112,11 訪問介護,,,3級地,10.9,市の独自加算\r\n"));
}

TEST_F(MasterPriceTest, ClientBenefitRateIsKept) {
    Trigger("N8");
    ClientMasterWindow* w = Windows().clientMaster;
    ASSERT_TRUE(w && w->isVisible());
    w->Edit2->setText(U("山田"));
    w->ComboBox6->setCurrentIndex(w->ComboBox6->findText(QStringLiteral("80")));
    w->Btn_ADD->click();
    w->Btn_Write->click();
    EXPECT_TRUE(ReadBytes(QStringLiteral("Riyou.txt")).ends_with(",80\r\n"))
        << ReadBytes(QStringLiteral("Riyou.txt"));
    // Selected again, the rate comes back into its box.
    w->ComboBox6->setCurrentIndex(0);
    w->ListBox1->setCurrentRow(0);
    EXPECT_EQ(w->ComboBox6->currentText(), QStringLiteral("80"));
}
