#include "gui/shell/SettingsWindow.h"

#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"

#include <QTabWidget>

using namespace homeplan;

SettingsWindow::SettingsWindow(AppSettingsData& settings) : settings_(settings) {
    setObjectName(QStringLiteral("F_Conf"));
    setWindowTitle(U("環境設定"));
    setFont(GothicFont(12));
    SetOuterGeometry(this, 192, 114, 354, 300);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(8, 8, 329, 249);
    // The weekly sheet's colours are the only settings: no empty pages.
    TabSheet3 = new QWidget();
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet3, U("週間計画"));

    const char* captions[] = {"計画入力済みの色（入力用）", "計画入力済みの色（印刷用）",
                              "サービス名文字色（入力用）", "サービス名文字色（印刷用）"};
    for (int i = 0; i < 4; ++i) {
        Labels[i] = MakeLabel(TabSheet3, QStringLiteral("Label%1").arg(i + 1), 8, 40 + 32 * i,
                              U(captions[i]), GothicFont(12));
        Shapes[i] = new OutlineShape(TabSheet3, QStringLiteral("Shape%1").arg(i + 1), 176,
                                     32 + 32 * i, 25, 25, Qt::black);
        connect(Shapes[i], &OutlineShape::mousePressed, this,
                [this, i](Qt::MouseButton b) { pickColour(i, b); });
    }
}

void SettingsWindow::showEvent(QShowEvent* e) {
    showColours();
    QDialog::showEvent(e);
}

void SettingsWindow::showColours() {
    for (int i = 0; i < 4; ++i)
        Shapes[i]->setFill(FromStoredColor(settings_.at(i)));
}

void SettingsWindow::pickColour(int n, Qt::MouseButton button) {
    if (button != Qt::LeftButton) return;
    // The dialog opens on the colour the swatch shows.
    std::optional<QColor> chosen = msg::AskColor(this, FromStoredColor(settings_.at(n)));
    if (!chosen) return;
    Shapes[n]->setFill(*chosen);
    settings_.at(n) = ToStoredColor(*chosen);
}
