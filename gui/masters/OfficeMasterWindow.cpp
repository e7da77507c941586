#include "gui/masters/OfficeMasterWindow.h"

#include "core/MasterRecords.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/InputMode.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

using namespace homeplan;

namespace {
struct Row {
    const char* label;
    const char* caption;
    const char* input;
    int width;
    bool kana; // Japanese input on focus; else half-width only
};
constexpr Row kRows[5] = {{"Label1", "事業所名", "Edit1", 265, true},
                          {"Label2", "事業所番号", "Edit2", 97, false},
                          {"Label3", "サービス種類コード", "ComboBox1", 265, false},
                          {"Label4", "郵便番号", "Edit3", 73, false},
                          {"Label5", "住所", "Edit4", 305, true}};
} // namespace

OfficeMasterWindow::OfficeMasterWindow() : MasterWindow(kOfficeFileName) {
    setObjectName(QStringLiteral("F_Jigyosyo"));
    setWindowTitle(U("事業所マスター"));
    setFont(GothicFont(12));
    SetOuterGeometry(this, 240, 120, 480, 440);

    QStringList kinds;
    for (const ServiceKind& k : kServiceKinds)
        kinds << QString::fromLatin1(k.code) + QLatin1Char(' ') + QString::fromUtf8(k.nameUtf8);
    std::array<QWidget*, 5> inputs{};
    for (int i = 0; i < 5; ++i) {
        const Row& r = kRows[i];
        const int y = 16 + 28 * i;
        RowLabels[i] =
            MakeLabel(this, QString::fromLatin1(r.label), 8, y + 3, U(r.caption), font());
        if (i == 2) {
            ComboBox1 =
                MakeChoiceCombo(this, QString::fromLatin1(r.input), 136, y, r.width, 21, kinds);
            inputs[i] = ComboBox1;
            continue;
        }
        QLineEdit* e = MakeEdit(this, QString::fromLatin1(r.input), 136, y, r.width, 20, font());
        if (r.kana)
            RequestHiraganaOnFocus(e);
        else
            e->setAttribute(Qt::WA_InputMethodEnabled, false);
        inputs[i] = e;
    }
    Edit1 = static_cast<QLineEdit*>(inputs[0]);
    Edit2 = static_cast<QLineEdit*>(inputs[1]);
    Edit3 = static_cast<QLineEdit*>(inputs[3]);
    Edit4 = static_cast<QLineEdit*>(inputs[4]);
    BindRecord<OfficeRecord>({{Edit1, &OfficeRecord::name},
                              {Edit2, &OfficeRecord::officeNo},
                              {ComboBox1, &OfficeRecord::kind},
                              {Edit3, &OfficeRecord::postalCode},
                              {Edit4, &OfficeRecord::address}});

    Button1 = MakeButton(this, QStringLiteral("Button1"), 8, 160, 73, 25, U("追加"));
    BtnMody = MakeButton(this, QStringLiteral("BtnMody"), 80, 160, 73, 25, U("編集"));
    BtnDelete = MakeButton(this, QStringLiteral("BtnDelete"), 152, 160, 73, 25, U("削除"));
    Btn_Write = MakeButton(this, QStringLiteral("Btn_Write"), 304, 160, 73, 25, U("書込"));
    Bnt_Cansel = MakeButton(this, QStringLiteral("Bnt_Cansel"), 376, 160, 73, 25, U("戻る"));
    ConnectButtons(Button1, BtnMody, BtnDelete, Btn_Write, Bnt_Cansel);
    MakeList(8, 192, 441, 193);

    const QList<QWidget*> order{Edit1,   Edit2,     ComboBox1, Edit3,      Edit4,   Button1,
                                BtnMody, BtnDelete, Btn_Write, Bnt_Cansel, ListBox1};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QString OfficeMasterWindow::ItemText(const std::string& line) const {
    const OfficeRecord o = OfficeRecord::Parse(line);
    QStringList parts{o.name.empty() ? U("（事業所名なし）") : FromSjis(o.name)};
    for (const std::string* v : {&o.officeNo, &o.kind})
        if (!v->empty()) parts << FromSjis(*v);
    return parts.join(U("　"));
}
