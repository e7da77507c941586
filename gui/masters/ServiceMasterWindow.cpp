/*
 * Edits a list of service names with a single input, and also serves as a modal picker for a
 * caller that wants one name. For a pick, the caller runs ShowModalForPick and then takes the text
 * of Edit1 through PickedName. The exec override lets both uses share one window, even when it is
 * already open.
 */
#include "gui/masters/ServiceMasterWindow.h"

#include "core/masters/WorkFolder.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/InputMode.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

using namespace homeplan;

ServiceMasterWindow::ServiceMasterWindow() : MasterWindow(kServiceFileName) {
    setObjectName(QStringLiteral("F_Service"));
    setWindowTitle(U("サービスマスター"));
    setFont(GothicFont(12));
    SetOuterGeometry(this, 323, 206, 401, 436);

    Label1 = MakeLabel(this, QStringLiteral("Label1"), 120, 16, U("サービス内容"),
                       GothicFont(21, true), 126, 21);
    Label1->setStyleSheet(QStringLiteral("color: blue;"));
    Label2 = MakeLabel(this, QStringLiteral("Label2"), 8, 80, U("サービス名"), GothicFont(16));

    Edit1 = MakeEdit(this, QStringLiteral("Edit1"), 96, 78, 209, 20, font());
    RequestHiraganaOnFocus(Edit1);
    AddField(Edit1, Label2->text());

    Button1 = MakeButton(this, QStringLiteral("Button1"), 8, 120, 73, 25, U("追加"));
    BtnMody = MakeButton(this, QStringLiteral("BtnMody"), 80, 120, 73, 25, U("編集"));
    BtnDelete = MakeButton(this, QStringLiteral("BtnDelete"), 152, 120, 73, 25, U("削除"));
    Btn_Write = MakeButton(this, QStringLiteral("Btn_Write"), 232, 120, 73, 25, U("書込"));
    Bnt_Cansel = MakeButton(this, QStringLiteral("Bnt_Cansel"), 304, 120, 73, 25, U("戻る"));
    ConnectButtons(Button1, BtnMody, BtnDelete, Btn_Write, Bnt_Cansel);
    MakeList(8, 152, 369, 237);
    ListBox1->setStyleSheet(QStringLiteral("QListView::item { height: 12px; }"));
}

int ServiceMasterWindow::ShowModalForPick() {
    // Calls the override below, which does the hiding and showing again.
    return exec();
}

// Reads the input as it stands, whether or not the name is in the list or has been written.
std::string ServiceMasterWindow::PickedName() const {
    return EncodeSjis(Edit1->text()).bytes;
}

int ServiceMasterWindow::exec() {
    // A dialog that is already visible would not become modal.
    const bool wasOpen = isVisible();
    if (wasOpen) hide();
    // The class name is needed: a plain exec() would call this override again without end.
    const int result = MasterWindow::exec();
    if (wasOpen) show();
    return result;
}
