#include "gui/masters/ClientMasterWindow.h"

#include "core/exchange/CareplanCsv.h"
#include "core/masters/MasterRecords.h"
#include "core/plan/PlanWords.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/DateEntry.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/InputMode.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

using namespace homeplan;

namespace {
struct RowLabel {
    const char* name;
    const char* caption;
};
// The index sets the row, not the number in the name: Label1 is entry 6 and so sits at 16 + 25 * 6
// = 166. The inputs have their own fixed positions, so moving an entry moves only its label.
constexpr RowLabel kRowLabels[10] = {{"L_RiyoNO", "被保険者番号"}, {"L_Simei", "被保険者名"},
                                     {"Label2", "生年月日"},       {"Label3", "住所"},
                                     {"Label4", "利用理由"},       {"Label5", "認定状況"},
                                     {"Label1", "認定日"},         {"Label6", "認定の有効期間"},
                                     {"L_Kubun", "介護区分"},      {"L_Riyu", "算定理由"}};

// The rows added for sending plans to service offices, below the others.
struct ExtraRow {
    const char* label;
    const char* caption;
    const char* input;
    int width;
    // Read only for edits; a combo box row ignores it.
    bool numbers; // half-width input only
};
constexpr ExtraRow kExtraRows[5] = {{"L_Hoken", "保険者番号", "Edit5", 65, true},
                                    {"L_Yubin", "郵便番号", "Edit6", 73, true},
                                    {"L_Kana", "フリガナ", "Edit7", 305, false},
                                    {"L_Sei", "性別", "ComboBox5", 49, false},
                                    {"L_Tel", "電話番号", "Edit8", 121, true}};
constexpr int kShift = 25 * 5; // the buttons and the list sit below the added rows
// The list is shorter than designed, and the window first stands higher, so
// that the whole window fits a 768-pixel screen above a task bar of 40.
constexpr int kListHeight = 160;
constexpr int kShorter = 193 - kListHeight;
} // namespace

ClientMasterWindow::ClientMasterWindow() : MasterWindow(kClientFileName) {
    setObjectName(QStringLiteral("F_RiyoM"));
    setWindowTitle(U("利用者マスター"));
    setFont(GothicFont(13));
    SetOuterGeometry(this, 192, 24, 662, 566 + kShift - kShorter);

    for (int i = 0; i < 10; ++i)
        RowLabels[i] = MakeLabel(this, QString::fromLatin1(kRowLabels[i].name), 8, 16 + 25 * i,
                                 U(kRowLabels[i].caption), font());
    Label7 = MakeLabel(this, QStringLiteral("Label7"), 224, 191, U("～"), GothicFont(16));

    Edit1 = MakeEdit(this, QStringLiteral("Edit1"), 112, 12, 113, 19, font(), true);
    TakeHalfWidthDigits(Edit1);
    Edit2 = MakeEdit(this, QStringLiteral("Edit2"), 112, 36, 113, 19, font(), true);
    DateTimePicker4 = MakeDatePicker(this, QStringLiteral("DateTimePicker4"), 112, 61, 105, 21);
    Edit4 = MakeEdit(this, QStringLiteral("Edit4"), 112, 86, 305, 19, font(), true);
    RequestHiraganaOnFocus(Edit2);
    RequestHiraganaOnFocus(Edit4);
    ComboBox1 = MakeChoiceCombo(this, QStringLiteral("ComboBox1"), 112, 111, 57, 21,
                                FromSjis(words::UseReasons()));
    ComboBox2 = MakeChoiceCombo(this, QStringLiteral("ComboBox2"), 112, 136, 73, 21,
                                FromSjis(words::CertStates()));
    DateTimePicker1 = MakeDatePicker(this, QStringLiteral("DateTimePicker1"), 112, 161, 105, 21);
    DateTimePicker2 = MakeDatePicker(this, QStringLiteral("DateTimePicker2"), 112, 186, 105, 21);
    DateTimePicker3 = MakeDatePicker(this, QStringLiteral("DateTimePicker3"), 248, 186, 97, 21);
    ComboBox3 = MakeChoiceCombo(this, QStringLiteral("ComboBox3"), 112, 211, 97, 21,
                                FromSjis(words::EveryCareLevel()));
    ComboBox4 = MakeOfferCombo(this, QStringLiteral("ComboBox4"), 112, 236, 153, 21,
                               FromSjis(words::SupportReasons()));

    for (int i = 0; i < 5; ++i) {
        const ExtraRow& r = kExtraRows[i];
        const int y = 16 + 25 * (10 + i);
        ExtraLabels[i] = MakeLabel(this, QString::fromLatin1(r.label), 8, y, U(r.caption), font());
        QWidget* input;
        if (QLatin1String(r.input).startsWith(QLatin1String("ComboBox"))) {
            ComboBox5 = MakeChoiceCombo(this, QString::fromLatin1(r.input), 112, y - 5, r.width, 21,
                                        {U("男"), U("女")});
            input = ComboBox5;
        } else {
            QLineEdit* e =
                MakeEdit(this, QString::fromLatin1(r.input), 112, y - 4, r.width, 19, font(), true);
            if (r.numbers) TakeHalfWidthDigits(e);
            input = e;
        }
        ExtraInputs[i] = input;
    }
    Edit5 = static_cast<QLineEdit*>(ExtraInputs[0]);
    Edit6 = static_cast<QLineEdit*>(ExtraInputs[1]);
    Edit7 = static_cast<QLineEdit*>(ExtraInputs[2]);
    Edit8 = static_cast<QLineEdit*>(ExtraInputs[4]);
    // 給付率 of the month's tickets, beside 性別.
    L_Kyufu = MakeLabel(this, QStringLiteral("L_Kyufu"), 240, 16 + 25 * 13, U("給付率"), font());
    ComboBox6 = MakeChoiceCombo(this, QStringLiteral("ComboBox6"), 296, 16 + 25 * 13 - 5, 57, 21,
                                {QStringLiteral("90"), QStringLiteral("80"), QStringLiteral("70")});

    BindRecord<ClientRecord>({{Edit1, &ClientRecord::insuredNo},
                              {Edit2, &ClientRecord::name},
                              {DateTimePicker4, &ClientRecord::birthDate},
                              {Edit4, &ClientRecord::address},
                              {ComboBox1, &ClientRecord::useReason},
                              {ComboBox2, &ClientRecord::certState},
                              {DateTimePicker1, &ClientRecord::certDate},
                              {DateTimePicker2, &ClientRecord::certFrom},
                              {DateTimePicker3, &ClientRecord::certUntil},
                              {ComboBox3, &ClientRecord::careLevel},
                              {ComboBox4, &ClientRecord::supportReason},
                              {Edit5, &ClientRecord::insurerNo},
                              {Edit6, &ClientRecord::postalCode},
                              {Edit7, &ClientRecord::kana},
                              {ComboBox5, &ClientRecord::sex},
                              {Edit8, &ClientRecord::phone},
                              {ComboBox6, &ClientRecord::benefitRate}});

    Btn_ADD = MakeButton(this, QStringLiteral("Btn_ADD"), 8, 272 + kShift, 81, 25, U("追加"));
    Btn_MOD = MakeButton(this, QStringLiteral("Btn_MOD"), 96, 272 + kShift, 81, 25, U("編集"));
    Btn_DEL = MakeButton(this, QStringLiteral("Btn_DEL"), 184, 272 + kShift, 81, 25, U("削除"));
    Btn_Write = MakeButton(this, QStringLiteral("Btn_Write"), 480, 272 + kShift, 73, 25, U("書込"));
    Btn_RTN = MakeButton(this, QStringLiteral("Btn_RTN"), 560, 272 + kShift, 73, 25, U("戻る"));
    ConnectButtons(Btn_ADD, Btn_MOD, Btn_DEL, Btn_Write, Btn_RTN);
    MakeList(8, 304 + kShift, 625, kListHeight);

    // The inputs as they stand on the window, the date pickers among them.
    const QList<QWidget*> order{
        Edit1,           Edit2,           DateTimePicker4, Edit4,     ComboBox1, ComboBox2,
        DateTimePicker1, DateTimePicker2, DateTimePicker3, ComboBox3, ComboBox4, Edit5,
        Edit6,           Edit7,           ComboBox5,       ComboBox6, Edit8,     ListBox1,
        Btn_ADD,         Btn_MOD,         Btn_DEL,         Btn_Write, Btn_RTN};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QString ClientMasterWindow::ItemText(const std::string& line) const {
    const ClientRecord c = ClientRecord::Parse(line);
    QStringList parts{FromSjis(c.name).isEmpty() ? U("（氏名なし）") : FromSjis(c.name)};
    if (!c.insuredNo.empty()) parts << FromSjis(c.insuredNo);
    if (!c.careLevel.empty()) parts << FromSjis(c.careLevel);
    if (!c.certFrom.empty() || !c.certUntil.empty())
        parts << U("有効期間 ") + FromSjis(c.certFrom) + U("～") + FromSjis(c.certUntil);
    if (!c.address.empty()) parts << FromSjis(c.address);
    return parts.join(U("　"));
}
