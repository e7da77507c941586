/*
 * Builds the window that edits the office list: labelled inputs, a row of buttons and the list,
 * all placed by fixed pixel positions. The constructor makes the inputs first, then ties them to
 * fields of OfficeRecord with BindRecord and hands the buttons and the list to the base class. A
 * change of service kind, area or own price runs ShowPrice, which fills a temporary record from
 * those three inputs and shows what PriceOfOffice answers. ItemText goes the other way, from a
 * line of the master to the text of its list entry. Qt strings are converted from and to Shift-JIS
 * wherever they meet the records.
 */
#include "gui/masters/OfficeMasterWindow.h"

#include "core/masters/MasterRecords.h"
#include "core/tickets/BenefitMonth.h"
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
// The order counts: the constructor makes index 2 a combo box and takes Edit1 to Edit4 from
// indexes 0, 1, 3 and 4. Moving a row here means changing those places too. The kana flag of the
// combo box row is not read.
constexpr Row kRows[5] = {{"Label1", "事業所名", "Edit1", 265, true},
                          {"Label2", "事業所番号", "Edit2", 97, false},
                          {"Label3", "サービス種類コード", "ComboBox1", 265, false},
                          {"Label4", "郵便番号", "Edit3", 73, false},
                          {"Label5", "住所", "Edit4", 305, true}};
// The rows of the unit price of the month's tickets, below the others.
constexpr int kPriceRows = 3;
// 28 * 3 = 84, so the buttons stand at y = 160 + 84 = 244, the list at 192 + 84 = 276, and the
// window is 440 + 84 = 524 high.
constexpr int kShift = 28 * kPriceRows; // the buttons and the list sit below them
} // namespace

OfficeMasterWindow::OfficeMasterWindow() : MasterWindow(kOfficeFileName) {
    setObjectName(QStringLiteral("F_Jigyosyo"));
    setWindowTitle(U("事業所マスター"));
    setFont(GothicFont(12));
    SetOuterGeometry(this, 240, 120, 480, 440 + kShift);

    QStringList kinds;
    // A choice is the code, a space and the name, as in "11 訪問介護". ShowPrice passes on this whole
    // text as the kind.
    for (const ServiceKind& k : kServiceKinds)
        kinds << QString::fromLatin1(k.code) + QLatin1Char(' ') + QString::fromUtf8(k.nameUtf8);
    std::array<QWidget*, 5> inputs{};
    for (int i = 0; i < 5; ++i) {
        const Row& r = kRows[i];
        // Rows are 28 pixels apart, from y = 16 for the first to 16 + 28 * 4 = 128 for the last.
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
    // These casts are unchecked. They hold because slots 0, 1, 3 and 4 were filled by MakeEdit;
    // slot 2 holds the combo box and must not be cast this way.
    Edit1 = static_cast<QLineEdit*>(inputs[0]);
    Edit2 = static_cast<QLineEdit*>(inputs[1]);
    Edit3 = static_cast<QLineEdit*>(inputs[3]);
    Edit4 = static_cast<QLineEdit*>(inputs[4]);

    // 地域区分, and a unit price of the office's own with its reason; the
    // price that follows is shown beside them.
    QStringList areas;
    for (const std::string& a : AreaClasses())
        areas << FromSjis(a);
    // 156, one row below the last row of the table at 128. The two rows after it follow at py + 28
    // = 184 and py + 56 = 212; labels sit 3 pixels lower than their inputs.
    const int py = 16 + 28 * 5;
    Label6 = MakeLabel(this, QStringLiteral("Label6"), 8, py + 3, U("地域区分"), font());
    ComboBox2 = MakeChoiceCombo(this, QStringLiteral("ComboBox2"), 136, py, 73, 21, areas);
    Label7 = MakeLabel(this, QStringLiteral("Label7"), 8, py + 31, U("単位数単価（個別）"), font());
    Edit5 = MakeEdit(this, QStringLiteral("Edit5"), 136, py + 28, 57, 20, font());
    Edit5->setAttribute(Qt::WA_InputMethodEnabled, false);
    Label9 = MakeLabel(this, QStringLiteral("Label9"), 200, py + 31, QString(), font());
    // A QLabel guesses by default whether its text is rich text. The reason shown here comes from
    // PriceOfOffice, so plain text makes sure that a "<" in it appears as typed.
    Label9->setTextFormat(Qt::PlainText);
    Label8 = MakeLabel(this, QStringLiteral("Label8"), 8, py + 59, U("単位数単価の理由"), font());
    Edit6 = MakeEdit(this, QStringLiteral("Edit6"), 136, py + 56, 305, 20, font());
    RequestHiraganaOnFocus(Edit6);
    // The price depends on exactly these three inputs. The lambda takes no argument, which Qt
    // allows, and ShowPrice reads all three afresh whichever one changed.
    auto showPrice = [this] { ShowPrice(); };
    connect(ComboBox1, &QComboBox::currentTextChanged, this, showPrice);
    connect(ComboBox2, &QComboBox::currentTextChanged, this, showPrice);
    connect(Edit5, &QLineEdit::textChanged, this, showPrice);

    // The input pointers are read here, so all eight inputs must have been made by now. Each pair
    // names its own field; an input added to the window needs a pair of its own to reach the
    // record.
    BindRecord<OfficeRecord>({{Edit1, &OfficeRecord::name},
                              {Edit2, &OfficeRecord::officeNo},
                              {ComboBox1, &OfficeRecord::kind},
                              {Edit3, &OfficeRecord::postalCode},
                              {Edit4, &OfficeRecord::address},
                              {ComboBox2, &OfficeRecord::area},
                              {Edit5, &OfficeRecord::ownPrice},
                              {Edit6, &OfficeRecord::priceReason}});

    Button1 = MakeButton(this, QStringLiteral("Button1"), 8, 160 + kShift, 73, 25, U("追加"));
    BtnMody = MakeButton(this, QStringLiteral("BtnMody"), 80, 160 + kShift, 73, 25, U("編集"));
    BtnDelete = MakeButton(this, QStringLiteral("BtnDelete"), 152, 160 + kShift, 73, 25, U("削除"));
    Btn_Write = MakeButton(this, QStringLiteral("Btn_Write"), 304, 160 + kShift, 73, 25, U("書込"));
    Bnt_Cansel =
        MakeButton(this, QStringLiteral("Bnt_Cansel"), 376, 160 + kShift, 73, 25, U("戻る"));
    ConnectButtons(Button1, BtnMody, BtnDelete, Btn_Write, Bnt_Cansel);
    MakeList(8, 192 + kShift, 441, 193);
    // The signals above tell only of later changes, so the first price is worked out by hand. It
    // needs both combo boxes, Edit5 and Label9 to exist.
    ShowPrice();

    // ListBox1 is made by MakeList, so the order can be set only after that call. Each widget is
    // chained to the one before it: 14 widgets take 13 calls.
    const QList<QWidget*> order{Edit1,     Edit2,     ComboBox1,  Edit3,   Edit4,
                                ComboBox2, Edit5,     Edit6,      Button1, BtnMody,
                                BtnDelete, Btn_Write, Bnt_Cansel, ListBox1};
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

// Works from what the inputs hold now, not from the selected entry, so the price follows the
// typing before anything is added or written. Only the three fields set here are filled; the rest
// of the record stays empty.
void OfficeMasterWindow::ShowPrice() {
    OfficeRecord o;
    o.kind = ToSjis(ComboBox1->currentText());
    o.area = ToSjis(ComboBox2->currentText());
    o.ownPrice = ToSjis(Edit5->text());
    const OfficePrice p = PriceOfOffice(o);
    // Must come before the price is dereferenced below. Without a price the label shows the first
    // 40 characters of the reason, and the tooltip holds it in full.
    if (!p.hundredths) {
        SetCaption(Label9, QString::fromUtf8(p.why.c_str()).left(40));
        Label9->setToolTip(QString::fromUtf8(p.why.c_str()));
        return;
    }
    // The share is shown only when the price is not the office's own. value_or(0) keeps a kind
    // without a share from throwing; the text would then say 0%.
    const std::optional<int> share = LaborSharePercent(ServiceKindCode(o.kind));
    // Only "%1" is replaced and the last "%" stays, so a share of 70 reads "人件費割合 70%".
    QString how = p.own ? U("個別") : U("人件費割合 %1%").arg(share.value_or(0));
    SetCaption(Label9, U("単位数単価 ") +
                           QString::fromLatin1(FormatUnitPrice(*p.hundredths).c_str()) +
                           U(" 円（") + how + U("）"));
    // Removes the reason that an earlier call without a price may have left in the tooltip.
    Label9->setToolTip(QString());
}
