/*
 * Shows four stored colours and the working folder, and applies each change at once, with no
 * confirming or cancelling step for the dialog as a whole. A picked colour goes into the caller's
 * settings object, which is not written to disk here. A picked folder is remembered separately and
 * takes effect at the next start.
 */
#include "gui/shell/SettingsWindow.h"

#include "gui/shell/WorkingFolder.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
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
    // Index i ties together a caption, a swatch and the colour settings_.at(i), so the captions
    // must keep the order of the stored colours. Rows are 32 apart: for i = 2 the swatch is at 96
    // and its label at 104.
    for (int i = 0; i < 4; ++i) {
        Labels[i] = MakeLabel(TabSheet3, QStringLiteral("Label%1").arg(i + 1), 8, 40 + 32 * i,
                              U(captions[i]), GothicFont(12));
        Shapes[i] = new OutlineShape(TabSheet3, QStringLiteral("Shape%1").arg(i + 1), 176,
                                     32 + 32 * i, 25, 25, Qt::black);
        connect(Shapes[i], &OutlineShape::mousePressed, this,
                [this, i](Qt::MouseButton b) { pickColour(i, b); });
    }

    TabSheetFolder = new QWidget();
    TabSheetFolder->setObjectName(QStringLiteral("TabSheetFolder"));
    PageControl1->addTab(TabSheetFolder, U("作業フォルダ"));
    MakeLabel(TabSheetFolder, QStringLiteral("LabelFolderCaption"), 8, 16,
              U("マスター・計画データを置くフォルダ（次回の起動から）"), GothicFont(12));
    LabelFolder = MakeLabel(TabSheetFolder, QStringLiteral("LabelFolder"), 8, 40, QString(),
                            GothicFont(12), 305, 96);
    LabelFolder->setWordWrap(true);
    LabelFolder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ButtonFolder =
        MakeButton(TabSheetFolder, QStringLiteral("ButtonFolder"), 8, 144, 89, 25, U("変更…"));
    connect(ButtonFolder, &QPushButton::clicked, this, [this] { chooseFolder(); });
}

void SettingsWindow::chooseFolder() {
    // The picker opens on the folder set for the next start or, if none is set, on the current
    // one.
    QString current = StartingWorkingFolder();
    if (current.isEmpty()) current = QDir::currentPath();
    const QString folder = msg::AskFolder(this, current);
    if (folder.isEmpty()) return;
    // An empty reason means the folder is ready. It is remembered only after that, so a refused
    // folder leaves the earlier choice in force.
    if (const QString why = PrepareWorkingFolder(folder, InstalledDemoFolder()); !why.isEmpty()) {
        msg::Error(this, why);
        return;
    }
    RememberWorkingFolder(folder);
    LabelFolder->setText(QDir::toNativeSeparators(folder));
    msg::Info(
        this,
        U("次回の起動から作業フォルダ「%1」を使います。").arg(QDir::toNativeSeparators(folder)));
}

void SettingsWindow::showEvent(QShowEvent* e) {
    // Read afresh at each showing, so the swatches and the folder match the current values even if
    // they changed while the dialog was closed.
    showColours();
    QDialog::showEvent(e);
}

void SettingsWindow::showColours() {
    for (int i = 0; i < 4; ++i)
        Shapes[i]->setFill(FromStoredColor(settings_.at(i)));
    const QString folder = StartingWorkingFolder();
    LabelFolder->setText(QDir::toNativeSeparators(folder.isEmpty() ? QDir::currentPath() : folder));
}

void SettingsWindow::pickColour(int n, Qt::MouseButton button) {
    if (button != Qt::LeftButton) return;
    // The dialog opens on the colour the swatch shows.
    std::optional<QColor> chosen = msg::AskColor(this, FromStoredColor(settings_.at(n)));
    // Cancelled: swatch and setting both stay as they were.
    if (!chosen) return;
    // The swatch and the stored value change together, because the next opening of the picker
    // starts from the stored one.
    Shapes[n]->setFill(*chosen);
    settings_.at(n) = ToStoredColor(*chosen);
}
