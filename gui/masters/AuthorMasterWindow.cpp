#include "gui/masters/AuthorMasterWindow.h"

#include "core/masters/MasterRecords.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/DateEntry.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/InputMode.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

using namespace homeplan;

namespace {
constexpr int kShift = 32; // the buttons and the list sit below the added row
}

AuthorMasterWindow::AuthorMasterWindow() : MasterWindow(kAuthorFileName) {
    setObjectName(QStringLiteral("FrmJisya"));
    setWindowTitle(U("自社情報（作成者マスター）"));
    setFont(GothicFont(12));
    SetOuterGeometry(this, 226, 107, 448, 430 + kShift);

    Label1 = MakeLabel(this, QStringLiteral("Label1"), 120, 16, U("作　成　者　情　報"),
                       GothicFont(21, true));
    Label1->setStyleSheet(QStringLiteral("color: blue;"));
    Label2 = MakeLabel(this, QStringLiteral("Label2"), 48, 80, U("事業所名"), GothicFont(16));
    Label3 = MakeLabel(this, QStringLiteral("Label3"), 48, 112, U("事業所住所"), GothicFont(16));
    Label4 = MakeLabel(this, QStringLiteral("Label4"), 48, 176, U("作成者名"), GothicFont(16));

    Edit1 = MakeEdit(this, QStringLiteral("Edit1"), 160, 78, 209, 20, font());
    Edit2 = MakeEdit(this, QStringLiteral("Edit2"), 48, 136, 321, 20, font());
    Edit3 = MakeEdit(this, QStringLiteral("Edit3"), 136, 176, 145, 20, font());
    // The office's number and postal code, for sending plans to service
    // offices; half-width input only.
    Label5 = MakeLabel(this, QStringLiteral("Label5"), 48, 208, U("事業所番号"), GothicFont(16));
    Label6 = MakeLabel(this, QStringLiteral("Label6"), 248, 208, U("郵便番号"), GothicFont(16));
    Edit4 = MakeEdit(this, QStringLiteral("Edit4"), 136, 208, 97, 20, font());
    Edit5 = MakeEdit(this, QStringLiteral("Edit5"), 320, 208, 73, 20, font());
    for (QLineEdit* e : {Edit4, Edit5})
        TakeHalfWidthDigits(e);
    for (QLineEdit* e : {Edit1, Edit2, Edit3})
        RequestHiraganaOnFocus(e);
    BindRecord<AuthorRecord>({{Edit1, &AuthorRecord::officeName},
                              {Edit2, &AuthorRecord::officeAddress},
                              {Edit3, &AuthorRecord::authorName},
                              {Edit4, &AuthorRecord::officeNo},
                              {Edit5, &AuthorRecord::postalCode}});

    Button1 = MakeButton(this, QStringLiteral("Button1"), 16, 240 + kShift, 73, 25, U("追加"));
    BtnMody = MakeButton(this, QStringLiteral("BtnMody"), 88, 240 + kShift, 73, 25, U("編集"));
    BtnDelete = MakeButton(this, QStringLiteral("BtnDelete"), 160, 240 + kShift, 73, 25, U("削除"));
    Btn_Write = MakeButton(this, QStringLiteral("Btn_Write"), 280, 240 + kShift, 73, 25, U("書込"));
    Bnt_Cansel =
        MakeButton(this, QStringLiteral("Bnt_Cansel"), 352, 240 + kShift, 73, 25, U("戻る"));
    ConnectButtons(Button1, BtnMody, BtnDelete, Btn_Write, Bnt_Cansel);
    MakeList(8, 280 + kShift, 417, 109);

    const QList<QWidget*> order{Edit1,      Edit2,    Edit3,   Edit4,     Edit5,  Btn_Write,
                                Bnt_Cansel, ListBox1, Button1, BtnDelete, BtnMody};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QString AuthorMasterWindow::ItemText(const std::string& line) const {
    const AuthorRecord a = AuthorRecord::Parse(line);
    QStringList parts{a.authorName.empty() ? U("（作成者名なし）") : FromSjis(a.authorName)};
    for (const std::string* v : {&a.officeName, &a.officeNo, &a.officeAddress})
        if (!v->empty()) parts << FromSjis(*v);
    return parts.join(U("　"));
}
