/*
 * Edits a list of phrases, each a category and a text, and narrows the list by category and by
 * typed words. ValuesOf and LineOf translate between a line of the master and the two field
 * values, and LineOf refuses a phrase without a valid category or text. ItemText makes the one-row
 * form for the list. ApplyFilter only hides rows and never removes them, so the row numbers stay
 * in step with Entries(); it runs when a filter input changes and when the list model reports new,
 * changed or reset rows.
 */
#include "gui/masters/PhraseMasterWindow.h"

#include "core/masters/PhraseRecord.h"
#include "core/platform/CoreError.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/InputMode.h"
#include "gui/widgets/LimitedMemo.h"
#include "gui/widgets/PhraseMatch.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

using namespace homeplan;

namespace {

// Fills both combo boxes, so the category of a phrase and the category of the filter have the same
// texts. ApplyFilter relies on that when it compares them.
QStringList CategoryTexts() {
    QStringList out;
    for (const std::string& c : PhraseCategories())
        out << FromSjis(c);
    return out;
}

} // namespace

PhraseMasterWindow::PhraseMasterWindow() : MasterWindow(kPhraseFileName) {
    setObjectName(QStringLiteral("F_Bunrei"));
    setWindowTitle(U("文例マスター"));
    setFont(GothicFont(12));
    SetOuterGeometry(this, 300, 150, 577, 520);

    Label1 = MakeLabel(this, QStringLiteral("Label1"), 232, 12, U("文例"), GothicFont(21, true));
    Label1->setStyleSheet(QStringLiteral("color: blue;"));

    Label2 = MakeLabel(this, QStringLiteral("Label2"), 8, 50, U("分類"), GothicFont(16));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(CategoryTexts());
    ComboBox1->setGeometry(64, 48, 161, 22);
    // The category is added before the text. ValuesOf and LineOf use the same order: index 0 is
    // the category, index 1 the text.
    AddField(ComboBox1, Label2->text());

    Label3 = MakeLabel(this, QStringLiteral("Label3"), 8, 82, U("文例"), GothicFont(16));
    // Line breaks are stored folded, so a typed "\" or "¥" becomes "￥" here
    // as it does in the sheets' memos.
    Memo1 = new LimitedMemo(this, QStringLiteral("Memo1"), 64, 80, 481, 81, font(), 0,
                            /*foldsBreaks*/ true);
    Memo1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RequestHiraganaOnFocus(Memo1);
    AddField(Memo1, Label3->text());

    struct Btn {
        QPushButton** slot;
        const char* name;
        const char* caption;
    };
    // Each entry holds the address of a member pointer, and the loop below stores the new button
    // through it. The members are null until then, so ConnectButtons has to follow the loop.
    const Btn buttons[] = {{&Button1, "Button1", "追加"},
                           {&BtnMody, "BtnMody", "編集"},
                           {&BtnDelete, "BtnDelete", "削除"},
                           {&Btn_Write, "Btn_Write", "書込"},
                           {&Bnt_Cansel, "Bnt_Cansel", "戻る"}};
    int x = 64;
    for (const Btn& b : buttons) {
        *b.slot = MakeButton(this, QString::fromLatin1(b.name), x, 172, 73, 25, U(b.caption));
        // Steps of 80 give x = 64, 144 and 224; the step of 104 after BtnDelete sets the last two
        // buttons apart, at 328 and 408.
        x += b.slot == &BtnDelete ? 104 : 80;
    }
    ConnectButtons(Button1, BtnMody, BtnDelete, Btn_Write, Bnt_Cansel);

    Label4 = MakeLabel(this, QStringLiteral("Label4"), 8, 214, U("絞込み"), GothicFont(12));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Has to stay the first item: ApplyFilter takes index 0 to mean no limit by category.
    ComboBox2->addItem(U("（すべて）"));
    ComboBox2->addItems(CategoryTexts());
    ComboBox2->setGeometry(64, 210, 161, 22);
    Edit1 = MakeEdit(this, QStringLiteral("Edit1"), 232, 210, 313, 22, font());
    Edit1->setPlaceholderText(U("含む文字"));
    RequestHiraganaOnFocus(Edit1);

    MakeList(8, 240, 537, 233);
    // Connected only after the combo box is filled and MakeList has run, because ApplyFilter uses
    // ListBox1 and filling the box changes its index.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &PhraseMasterWindow::ApplyFilter);
    connect(Edit1, &QLineEdit::textChanged, this, &PhraseMasterWindow::ApplyFilter);
    // An entry added or edited is shown or hidden as the filter says.
    connect(ListBox1->model(), &QAbstractItemModel::rowsInserted, this,
            &PhraseMasterWindow::ApplyFilter);
    connect(ListBox1->model(), &QAbstractItemModel::dataChanged, this,
            &PhraseMasterWindow::ApplyFilter);
    // A QListView forgets which rows were hidden when its model is reset, so the filter has to be
    // applied again.
    connect(ListBox1->model(), &QAbstractItemModel::modelReset, this,
            &PhraseMasterWindow::ApplyFilter);
}

std::vector<std::string> PhraseMasterWindow::ValuesOf(std::string_view line) const {
    Phrase p = ParsePhraseLine(line);
    return {std::move(p.category), std::move(p.text)};
}

// The reverse of ValuesOf. A bad value is reported by throwing CoreError with a message for the
// user, so no line is made from it.
std::string PhraseMasterWindow::LineOf(const std::vector<std::string>& values) const {
    if (!IsPhraseCategory(values.at(0))) throw CoreError("「分類」を選んでください。");
    // Spaces and line breaks alone count as empty: "  \r\n" is refused just as "" is, while "  a"
    // passes.
    if (values.at(1).find_first_not_of(" \r\n") == std::string::npos)
        throw CoreError("「文例」が空です。文を入力してください。");
    return PhraseLine({values.at(0), values.at(1)});
}

// Line breaks become "↵" so that an entry stays on one row: category X with the text "A\r\nB"
// reads "【X】A↵B".
QString PhraseMasterWindow::ItemText(const std::string& line) const {
    const Phrase p = ParsePhraseLine(line);
    QString text = FromSjis(p.text);
    text.replace(U("\r\n"), U("↵"));
    return U("【") + FromSjis(p.category) + U("】") + text;
}

// Row n of the list is taken to be element n of Entries(), so both must keep the same order. Every
// row is set anew, shown or hidden, so nothing is left over from the filter before.
void PhraseMasterWindow::ApplyFilter() {
    // An empty string stands for every category here, and the test below then passes any phrase on
    // to the text match.
    const QString category = ComboBox2->currentIndex() > 0 ? ComboBox2->currentText() : QString();
    const QString typed = Edit1->text();
    const std::vector<std::string> lines = Entries();
    for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
        const Phrase p = ParsePhraseLine(lines[static_cast<std::size_t>(row)]);
        const bool shown = (category.isEmpty() || FromSjis(p.category) == category) &&
                           PhraseMatches(FromSjis(p.text), typed);
        ListBox1->setRowHidden(row, !shown);
    }
    // A hidden entry is no longer the one the buttons act on.
    const int current = ListBox1->currentIndex().row();
    // The row is -1 when nothing is current, and then there is nothing to drop. Current index and
    // selection are separate in Qt, so both are cleared.
    if (current >= 0 && ListBox1->isRowHidden(current)) {
        ListBox1->setCurrentIndex(QModelIndex());
        ListBox1->clearSelection();
    }
}
