#include "gui/reports/PrintForms.h"

#include "core/plan/PlanRecord.h"
#include "core/plan/PlanWords.h"
#include "core/platform/CoreError.h"
#include "core/text/EraDate.h"
#include "gui/widgets/Codec.h"

#include <QFontMetricsF>

#include <algorithm>
#include <vector>

using namespace homeplan;
using namespace homeplan::report;

namespace {

struct Box {
    const char* name;
    double x, y, w, h;
};

// The header's rich-text boxes and the plan fields that fill them.
struct HeaderText {
    const char* item;
    double x, y, w, h;
    std::string Sheet1Values::*value;
};
const HeaderText kHeaderTexts[] = {
    {"QRRTxt_Name", 96, 72, 137, 17, &Sheet1Values::clientName},
    {"QRRTxt_Umare", 368, 72, 121, 17, &Sheet1Values::birthDate},
    {"QRRTxt_Jusyo", 560, 72, 425, 17, &Sheet1Values::address},
    {"QRRTxt_Keikakubi", 224, 166, 137, 17, &Sheet1Values::planDate},
    {"QRRTxt_Syokaibi", 608, 166, 145, 17, &Sheet1Values::firstPlanDate},
    {"QRRTxt_Ninteibi", 72, 198, 137, 17, &Sheet1Values::certDate},
    {"QRRTxt_Kikan1", 352, 198, 128, 17, &Sheet1Values::certFrom},
    {"QRRTxt_Kikan2", 515, 198, 137, 17, &Sheet1Values::certUntil},
};

// Sized labels of the header and their plan fields. The office name and
// address share one line; LayOutOfficeLine moves the address and sizes both.
struct HeaderLabel {
    const char* item;
    double x, y;
    ItemFont font;
    std::string Sheet1Values::*value;
};
const HeaderLabel kHeaderLabels[] = {
    {"QRLbl_Kai", 832, 48, kGothic9, &Sheet1Values::useReason},
    {"QRLbl_Nintei", 936, 48, kGothic9, &Sheet1Values::certState},
    {"QRLbl_Sakusei", 232, 104, kMincho11, &Sheet1Values::authorName},
    {"QRLbl_Jusyo", 440, 136, kMincho11, &Sheet1Values::officeAddress},
    {"QRLbl_Syamei", 312, 136, kMincho11, &Sheet1Values::officeName},
};

// One section row: title frame and box with its title, content frame and
// box with the plan field that fills it.
struct Section {
    Box titleFrame;
    Box titleBox;
    ItemFont titleFont;
    const char* title;
    Box contentFrame;
    Box contentBox;
    std::string Sheet1Values::*value;
};
const Section kSections[5] = {
    {{"QRShape3", 8, 5, 393, 41},
     {"QR_RTxt11", 16, 13, 377, 25},
     kGothic11,
     "要介護状態区分",
     {"QRShape2", 400, 5, 601, 41},
     {"QR_RTxt12", 408, 13, 585, 25},
     &Sheet1Values::careLevel},
    {{"QRShape8", 8, 48, 113, 121},
     {"QR_RTxt21", 16, 56, 97, 105},
     kGothic11,
     "利用者及び\n家族の生活に\n対する意向を\n踏まえた課題\n分析の結果",
     {"QRShape9", 120, 48, 881, 121},
     {"QR_RTxt22", 128, 56, 865, 105},
     &Sheet1Values::intentions},
    {{"QRShape4", 8, 171, 113, 81},
     {"QR_RTxt31", 16, 179, 97, 65},
     kGothic9,
     "介護認定審査会\nの意見及び\nサービスの\n種類の指定",
     {"QRShape5", 120, 171, 881, 81},
     {"QR_RTxt32", 128, 179, 865, 65},
     &Sheet1Values::boardOpinion},
    {{"QRShape7", 8, 254, 113, 145},
     {"QR_RTxt41", 16, 262, 97, 129},
     kGothic11,
     "総合的な援助\nの方針",
     {"QRShape6", 120, 254, 881, 145},
     {"QR_RTxt42", 128, 262, 865, 129},
     &Sheet1Values::assistPolicy},
    {{"QRShape11", 8, 401, 113, 41},
     {"QR_RTxt51", 16, 405, 97, 35},
     kGothic9,
     "生活援助中心\n型の算定理由",
     {"QRShape10", 120, 401, 881, 41},
     {"QR_RTxt52", 128, 410, 865, 25},
     &Sheet1Values::supportReason},
};

// Choices printed whole, the one made circled, as the 2021 forms print them:
// 初回・紹介・継続, 認定済・申請中, 要介護１・…・５ and the reasons of
// 生活援助中心型. Item names are prefix + 1, 2, ...; a value outside the
// choices prints as before in its own item, the choices then stay empty.
struct ChoiceGroup {
    const char* prefix;
    int band; // 0 page header, 1 title band
    double x, y;
    ItemFont font;
    const std::vector<std::string>& (*words)(); // the code table (core/plan/PlanWords.h)
    bool numbered;                              // printed "1. 一人暮らし", ...
    const char* between;                        // printed between two choices
    double gap;                                 // dots on each side of `between`
};
const ChoiceGroup kUseReasonChoices{"QRLbl_Kai_",       0,     672,  48, kGothic10,
                                    &words::UseReasons, false, "・", 0};
const ChoiceGroup kCertStateChoices{"QRLbl_Nintei_",    0,     832,  48, kGothic10,
                                    &words::CertStates, false, "・", 0};
const ChoiceGroup kCareLevelChoices{"QR_Kaigo_",        1,     416,  17, kMincho12,
                                    &words::CareLevels, false, "・", 12};
const ChoiceGroup kSupportReasonChoices{"QR_Riyu_", 1,  136, 414, kMincho12, &words::SupportReasons,
                                        true,       "", 20};

// The printed choice i (0-based) of a group.
QString Choice(const ChoiceGroup& g, std::size_t i) {
    const QString word = FromSjis(g.words()[i]);
    return g.numbered ? QString::number(i + 1) + U(". ") + word : word;
}

// The room a ring needs beside its word: nothing else starts closer.
double RingRoom(const ItemFont& font) {
    return RingSide(font) + kRingClearance;
}

// The choices stand apart by at least the room of a ring, and paint no
// background: a ring is drawn after every text and nothing covers it or
// the characters beside it.
void AddChoices(Report& r, const int bands[2], const ChoiceGroup& g) {
    double x = g.x;
    const QString between = U(g.between);
    const double gap = std::max(g.gap, RingRoom(g.font));
    for (std::size_t i = 0; i < g.words().size(); ++i) {
        const QString text = Choice(g, i);
        r.AddLabel(bands[g.band], QString::fromLatin1(g.prefix) + QString::number(i + 1), x, g.y,
                   text, g.font)
            .background = Qt::transparent;
        x += TextWidth(text, g.font);
        if (i + 1 == g.words().size()) break;
        x += gap;
        if (!between.isEmpty()) {
            r.AddLabel(bands[g.band],
                       QString::fromLatin1(g.prefix) + U("S") + QString::number(i + 1), x, g.y,
                       between, g.font)
                .background = Qt::transparent;
            x += TextWidth(between, g.font);
        }
        x += gap;
    }
}

// Shows the choices with choice `chosen` (0-based) circled, none for -1; with
// `shown` false every choice and mark between them is left empty.
void FillChoices(Report& r, const ChoiceGroup& g, int chosen, bool shown) {
    for (std::size_t i = 0; i < g.words().size(); ++i) {
        Item* c = r.Find(QString::fromLatin1(g.prefix) + QString::number(i + 1));
        c->SetText(shown ? Choice(g, i) : QString());
        c->circled = shown && static_cast<int>(i) == chosen;
        if (Item* b = r.Find(QString::fromLatin1(g.prefix) + U("S") + QString::number(i + 1)))
            b->SetText(shown ? U(g.between) : QString());
    }
}

// The index of `value` among the choices; half-width digits count as their
// full-width forms. -1 when it is none of them.
int ChoiceIndex(const ChoiceGroup& g, QString value) {
    value = value.trimmed();
    for (char16_t d = u'1'; d <= u'9'; ++d)
        value.replace(QChar(d), QChar(char16_t(d - u'0' + 0xFF10)));
    for (std::size_t i = 0; i < g.words().size(); ++i)
        if (value == Choice(g, i)) return static_cast<int>(i);
    return -1;
}

// The office line runs from the name's left edge to the right edge of the
// header frames. A name wider than the gap before the address's own place
// pushes the address along; when the two do not fit, both step down in size,
// keeping their baseline on the row's rule.
constexpr double kOfficeNameX = 312;
constexpr double kOfficeAddressX = 440;
constexpr double kOfficeLineEnd = 985;
constexpr double kOfficeTop = 136;
constexpr double kOfficeLargestPt = 11;
constexpr double kOfficeSmallestPt = 7;
constexpr double kOfficeStepPt = 0.5;
constexpr double kFitSlack = 0.01; // dots, for rounding

double Ascent(const ItemFont& font) {
    return QFontMetricsF(MakeFont(font)).ascent() / kTextScale;
}

void LayOutOfficeLine(Report& r) {
    Item& name = *r.Find(QStringLiteral("QRLbl_Syamei"));
    Item& address = *r.Find(QStringLiteral("QRLbl_Jusyo"));
    const QString blank(QChar(0x3000));
    for (double pt = kOfficeLargestPt;; pt -= kOfficeStepPt) {
        const ItemFont font{Face::Mincho, Pt(pt)};
        const double nameWidth = TextWidth(name.text, font);
        const double addressX = nameWidth > kOfficeAddressX - kOfficeNameX
                                    ? kOfficeNameX + nameWidth + TextWidth(blank, font)
                                    : kOfficeAddressX;
        const bool fits = addressX + TextWidth(address.text, font) <= kOfficeLineEnd + kFitSlack;
        if (!fits && pt - kOfficeStepPt >= kOfficeSmallestPt) continue;
        name.font = address.font = font;
        address.rect.moveLeft(addressX);
        const double top =
            kOfficeTop + Ascent(ItemFont{Face::Mincho, Pt(kOfficeLargestPt)}) - Ascent(font);
        name.SetTop(top);
        address.SetTop(top);
        if (!fits) {
            // The smallest size still does not fit: the name and the address
            // take the lines they need, the address going on after the end of
            // the name (or under it), the last line on the row's rule.
            const double line = LineHeight(font);
            QStringList nameLines = PackLines({name.text}, font, kOfficeLineEnd - kOfficeNameX);
            if (nameLines.isEmpty()) nameLines << QString();
            double x = nameLines.size() == 1
                           ? addressX
                           : kOfficeNameX + TextWidth(nameLines.back() + blank, font);
            qsizetype below = nameLines.size() - 1; // the name's line the address starts on
            if (x > kOfficeLineEnd - Pt(pt)) {
                x = kOfficeNameX;
                ++below;
            }
            const QStringList addressLines = PackLines({address.text}, font, kOfficeLineEnd - x);
            const qsizetype count =
                std::max<qsizetype>(nameLines.size(), below + addressLines.size());
            const double first = top - static_cast<double>(count - 1) * line;
            name.SetText(nameLines.join(QLatin1Char('\n')));
            name.SetTop(first);
            address.SetText(addressLines.join(QLatin1Char('\n')));
            address.SetTop(first + static_cast<double>(below) * line);
            address.rect.moveLeft(x);
        }
        return;
    }
}

} // namespace

namespace homeplan {

QString ConsentDateForm(const QDate& printDate) {
    QString era = U("　　");
    if (printDate.isValid()) {
        try {
            era = FromSjis(EraName({printDate.year(), printDate.month(), printDate.day()}));
        } catch (const CoreError&) {
            // A date before the first era keeps a blank for the era as well.
        }
    }
    const QString ideo(QChar(0x3000));
    return era + ideo + ideo + QStringLiteral("  ") + U("年") + ideo + ideo + QStringLiteral(" ") +
           U("月") + QStringLiteral(" ") + ideo + QStringLiteral("   ") + U("日");
}

namespace {

// The page header: the sheet's number, the creation date, the rules, the
// captions and the boxes of the header values.
void AddSheet1Header(Report& r, const int bands[2]) {
    const int H = bands[0];
    // The sheet's number at the top left, the creation date at the top
    // right, as on the form.
    r.AddShape(H, QStringLiteral("QRShape_Hyo"), 8, 8, 57, 25);
    r.AddLabel(H, QStringLiteral("QRLabel_Hyo"), 14, 13, U("第１表"), kGothic11);
    r.AddLabel(H, QStringLiteral("QRLabel_Sakusei"), 728, 16, U("作成年月日"), kGothic11);
    r.AddLabel(H, QStringLiteral("QRLbl_Sakuseibi"), 808, 16, QString(), kMincho11, 177, 17,
               Qt::AlignRight);

    // Header rules.
    const Box rules[] = {
        {"QRShape14", 8, 90, 249, 1},    {"QRShape21", 288, 90, 209, 1},
        {"QRShape22", 520, 90, 465, 1},  {"QRShape16", 8, 122, 353, 1},
        {"QRShape15", 8, 153, 977, 1},   {"QRShape17", 8, 186, 353, 1},
        {"QRShape20", 400, 186, 353, 1}, {"QRShape18", 8, 218, 201, 1},
        {"QRShape19", 232, 217, 441, 1},
    };
    for (const Box& b : rules)
        r.AddShape(H, QString::fromLatin1(b.name), b.x, b.y, b.w, b.h);

    // Header captions.
    struct Caption {
        const char* name;
        double x, y;
        const char* text;
    };
    r.AddLabel(H, QStringLiteral("QRLabel2"), 328, 8, U("居宅サービス計画書（１）"), kGothic20);
    const Caption captions[] = {
        {"QRLabel3", 8, 72, "利用者氏名"},
        {"QRLabel8", 240, 72, "殿"},
        {"QRLabel9", 288, 72, "生年月日"},
        {"QRLabel10", 520, 72, "住所"},
        {"QRLabel4", 8, 104, "居宅サービス計画作成者氏名"},
        {"QRLabel5", 8, 136, "居宅介護支援事業者・事業所名及び所在地"},
        {"QRLabel6", 8, 168, "居宅サービス計画作成（変更）日"},
        {"QRLabel11", 400, 168, "初回居宅サービス計画作成日"},
        {"QRLabel7", 8, 200, "認定日"},
        {"QRLabel12", 232, 200, "認定の有効期間"},
        {"QRLabel13", 488, 200, "～"},
    };
    for (const Caption& c : captions)
        r.AddLabel(H, QString::fromLatin1(c.name), c.x, c.y, U(c.text), kGothic11);

    // Header data.
    for (const HeaderLabel& l : kHeaderLabels)
        r.AddLabel(H, QString::fromLatin1(l.item), l.x, l.y, QString(), l.font);
    AddChoices(r, bands, kUseReasonChoices);
    AddChoices(r, bands, kCertStateChoices);
    for (const HeaderText& t : kHeaderTexts)
        r.AddRichText(H, QString::fromLatin1(t.item), t.x, t.y, t.w, t.h, kMincho11);
}

// The five sections with their titles, and the choices of 要介護状態区分 and
// 生活援助中心型.
void AddSheet1Sections(Report& r, const int bands[2]) {
    const int T = bands[1];
    for (const Section& s : kSections) {
        r.AddShape(T, QString::fromLatin1(s.titleFrame.name), s.titleFrame.x, s.titleFrame.y,
                   s.titleFrame.w, s.titleFrame.h);
        r.AddShape(T, QString::fromLatin1(s.contentFrame.name), s.contentFrame.x, s.contentFrame.y,
                   s.contentFrame.w, s.contentFrame.h);
        r.AddRichText(T, QString::fromLatin1(s.titleBox.name), s.titleBox.x, s.titleBox.y,
                      s.titleBox.w, s.titleBox.h, s.titleFont)
            .SetText(U(s.title));
        r.AddRichText(T, QString::fromLatin1(s.contentBox.name), s.contentBox.x, s.contentBox.y,
                      s.contentBox.w, s.contentBox.h, kMincho12);
    }
    AddChoices(r, bands, kCareLevelChoices);
    AddChoices(r, bands, kSupportReasonChoices);
    // The reason of その他 in brackets after it (QR_RTxt52 holds the reason).
    r.AddLabel(T, QStringLiteral("QR_Riyu_Open"), 0, 414, U("（"), kMincho12);
    r.AddLabel(T, QStringLiteral("QR_Riyu_Close"), 0, 414, U("）"), kMincho12);
}

// The consent row as the 2021 forms have it: the date of explanation and
// consent, and a field for the client's signature (no seal).
void AddConsentRow(Report& r, int T, const PrintSettings& settings) {
    const Box consent[] = {
        {"QRShape1", 120, 444, 361, 41},  {"QRShape23", 480, 444, 89, 41},
        {"QRShape24", 568, 444, 145, 41}, {"QRShape25", 712, 444, 89, 41},
        {"QRShape26", 800, 444, 201, 41},
    };
    for (const Box& b : consent)
        r.AddShape(T, QString::fromLatin1(b.name), b.x, b.y, b.w, b.h);
    r.AddLabel(T, QStringLiteral("QRLabel14"), 124, 460,
               U("居宅サービス計画書の説明を受け、内容に同意し受領しました。"), kGothic10);
    r.AddLabel(T, QStringLiteral("QRLabel15"), 485, 460, U("説明・同意日"), kGothic10);
    // A form for a hand-written date in the era of the day of printing.
    r.AddLabel(T, QStringLiteral("QRLabel16"), 570, 460, ConsentDateForm(settings.date), kGothic10,
               140, 14, Qt::AlignRight);
    r.AddLabel(T, QStringLiteral("QRLabel17"), 717, 460, U("利用者同意欄"), kGothic10);
}

// Choices: the value made circled; a value that is none of them prints in
// its own item as before, and the choices stay empty.
void FillSheet1Choices(Report& r, const Sheet1Values& v) {
    const struct {
        const ChoiceGroup& group;
        const char* own;
        std::string Sheet1Values::*value;
    } choices[] = {{kUseReasonChoices, "QRLbl_Kai", &Sheet1Values::useReason},
                   {kCertStateChoices, "QRLbl_Nintei", &Sheet1Values::certState},
                   {kCareLevelChoices, "QR_RTxt12", &Sheet1Values::careLevel}};
    for (const auto& c : choices) {
        const QString value = FromSjis(v.*c.value);
        const int chosen = ChoiceIndex(c.group, value);
        const bool inTable = chosen >= 0 || value.trimmed().isEmpty();
        FillChoices(r, c.group, chosen, inTable);
        r.Find(QString::fromLatin1(c.own))->SetText(inTable ? QString() : value);
    }
}

// 生活援助中心型の算定理由: 1, 2, or その他 with any other text as its reason
// in the brackets.
void FillSupportReason(Report& r, const Sheet1Values& v) {
    QString reason = FromSjis(v.supportReason).trimmed();
    int chosen = -1;
    if (reason == FromSjis(words::SupportReasons()[0])) {
        chosen = 0;
    } else if (reason == FromSjis(words::SupportReasons()[1]) ||
               reason == FromSjis(words::FamilyReasonOld())) {
        chosen = 1;
    } else if (!reason.isEmpty()) {
        chosen = 2;
        const QString other = FromSjis(words::SupportReasons()[2]);
        if (reason.startsWith(other)) reason = reason.mid(other.size()).trimmed();
        if (reason.startsWith(U("（")) && reason.endsWith(U("）")))
            reason = reason.mid(1, reason.size() - 2);
    }
    if (chosen != 2) reason.clear();
    FillChoices(r, kSupportReasonChoices, chosen, true);
    const Item* other = r.Find(QStringLiteral("QR_Riyu_3"));
    Item* open = r.Find(QStringLiteral("QR_Riyu_Open"));
    Item* box = r.Find(QStringLiteral("QR_RTxt52"));
    Item* close = r.Find(QStringLiteral("QR_Riyu_Close"));
    open->rect.moveLeft(other->rect.left() + TextWidth(other->text, other->font) +
                        RingRoom(other->font));
    const double reasonX = open->rect.left() + TextWidth(open->text, open->font);
    const double room = kSections[4].contentBox.x + kSections[4].contentBox.w - reasonX -
                        TextWidth(close->text, close->font);
    box->SetText(reason);
    box->rect = QRectF(reasonX, kSupportReasonChoices.y, room, kSections[4].contentBox.h);
    // The brackets close after the reason, or after a blank for writing one.
    const double written = reason.isEmpty() ? Pt(12) * 6 : TextWidth(reason, box->font);
    close->rect.moveLeft(reasonX + std::min(written, room));
}

} // namespace

Report MakeSheet1Report(const PlanRecord& plan, const PrintSettings& settings) {
    Report r(U("居宅サービス計画書（１）"));
    const int H = r.AddBand(QStringLiteral("PageHeaderBand1"), 219);
    const int T = r.AddBand(QStringLiteral("TitleBand1"), 528);
    const int bands[2] = {H, T};
    AddSheet1Header(r, bands);
    AddSheet1Sections(r, bands);
    AddConsentRow(r, T, settings);

    // The plan.
    const Sheet1Values v = plan.sheet1();
    r.subject =
        (FromSjis(plan.clientName()) + QLatin1Char(' ') + FromSjis(plan.planDate())).trimmed();
    for (const HeaderLabel& l : kHeaderLabels)
        r.Find(QString::fromLatin1(l.item))->SetText(FromSjis(v.*l.value));
    for (const HeaderText& t : kHeaderTexts)
        r.Find(QString::fromLatin1(t.item))->SetText(FromSjis(v.*t.value));
    LayOutOfficeLine(r);
    r.Find(QStringLiteral("QRLbl_Sakuseibi"))->SetText(FromSjis(v.planDate));
    for (const Section& s : kSections)
        r.Find(QString::fromLatin1(s.contentBox.name))->SetText(FromSjis(v.*s.value));

    FillSheet1Choices(r, v);
    FillSupportReason(r, v);
    return r;
}

} // namespace homeplan
