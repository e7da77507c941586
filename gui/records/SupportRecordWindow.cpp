#include "gui/records/SupportRecordWindow.h"

#include "core/CoreError.h"
#include "core/Prefs.h"
#include "core/TextHelpers.h"
#include "gui/records/RecordControls.h"
#include "gui/reports/MonthReports.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/LimitedMemo.h"
#include "gui/widgets/MsgBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace homeplan;

namespace {

QString Today() {
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
}

// The first line of a text, for the list.
QString FirstLine(const QString& text) {
    const qsizetype br = text.indexOf(QLatin1Char('\r'));
    return br < 0 ? text : text.left(br) + U(" …");
}

} // namespace

SupportRecordWindow::SupportRecordWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Keika"));
    setWindowTitle(U("支援経過"));
    setFont(GothicFont(13));
    auto* top = new QVBoxLayout(this);

    auto* filter = new QHBoxLayout;
    auto label = [&](QLayout* l, const char* text) {
        auto* lb = new QLabel(U(text), this);
        lb->setTextFormat(Qt::PlainText);
        static_cast<QBoxLayout*>(l)->addWidget(lb);
    };
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    label(filter, "利用者");
    ComboClient = static_cast<QComboBox*>(named(new QComboBox(this), "ComboClient"));
    ComboClient->setMinimumWidth(140);
    filter->addWidget(ComboClient);
    label(filter, "期間");
    EditFrom = static_cast<QLineEdit*>(named(new QLineEdit(this), "EditFrom"));
    EditTo = static_cast<QLineEdit*>(named(new QLineEdit(this), "EditTo"));
    for (QLineEdit* e : {EditFrom, EditTo}) {
        e->setPlaceholderText(QStringLiteral("YYYY/MM/DD"));
        e->setMaximumWidth(100);
    }
    filter->addWidget(EditFrom);
    label(filter, "～");
    filter->addWidget(EditTo);
    label(filter, "項目");
    ComboFilter = static_cast<QComboBox*>(named(new QComboBox(this), "ComboFilter"));
    filter->addWidget(ComboFilter);
    label(filter, "検索");
    EditSearch = static_cast<QLineEdit*>(named(new QLineEdit(this), "EditSearch"));
    filter->addWidget(EditSearch);
    ChkHistory = static_cast<QCheckBox*>(named(new QCheckBox(U("履歴を表示"), this), "ChkHistory"));
    filter->addWidget(ChkHistory);
    top->addLayout(filter);

    GridEntries =
        static_cast<QTableWidget*>(named(new QTableWidget(0, ColumnCount, this), "GridEntries"));
    GridEntries->setHorizontalHeaderLabels({U("年月日"), U("時刻"), U("項目"), U("内容"), U("版")});
    GridEntries->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridEntries->setSelectionMode(QAbstractItemView::SingleSelection);
    GridEntries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridEntries->horizontalHeader()->setSectionResizeMode(ColContent, QHeaderView::Stretch);
    GridEntries->verticalHeader()->hide();
    top->addWidget(GridEntries, 3);
    LabelCount = static_cast<QLabel*>(named(new QLabel(this), "LabelCount"));
    LabelCount->setTextFormat(Qt::PlainText);
    top->addWidget(LabelCount);

    auto* entry = new QGridLayout;
    ComboAuthor = static_cast<QComboBox*>(named(new QComboBox(this), "ComboAuthor"));
    ComboAuthor->setEditable(true); // the authors of the master, or a name typed
    EditDate = static_cast<QLineEdit*>(named(new QLineEdit(this), "EditDate"));
    EditDate->setPlaceholderText(QStringLiteral("YYYY/MM/DD"));
    EditTime = static_cast<QLineEdit*>(named(new QLineEdit(this), "EditTime"));
    EditTime->setPlaceholderText(QStringLiteral("hh:mm"));
    ComboCategory = static_cast<QComboBox*>(named(new QComboBox(this), "ComboCategory"));
    ComboCategory->setEditable(true);
    ComboCategory->setInsertPolicy(QComboBox::NoInsert);
    MemoContent = MakeRecordMemo(this, QStringLiteral("MemoContent"),
                                 PhraseCategory(PhraseKind::SupportRecord));
    // Room for a full name and the longest category; the date and the time
    // need little.
    ComboAuthor->setMinimumWidth(160);
    ComboCategory->setMinimumWidth(180);
    EditDate->setMaximumWidth(100);
    EditTime->setMaximumWidth(60);
    const std::pair<const char*, QWidget*> fields[] = {
        {"作成者", ComboAuthor}, {"年月日", EditDate}, {"時刻", EditTime}, {"項目", ComboCategory}};
    int col = 0;
    for (auto [caption, w] : fields) {
        auto* lb = new QLabel(U(caption), this);
        lb->setTextFormat(Qt::PlainText);
        entry->addWidget(lb, 0, col++);
        entry->addWidget(w, 0, col++);
    }
    // What is left goes to the two lists, not between a caption and its field.
    entry->setColumnStretch(1, 1);
    entry->setColumnStretch(7, 1);
    auto* contentLabel = new QLabel(U("内容"), this);
    entry->addWidget(contentLabel, 1, 0, Qt::AlignTop);
    entry->addWidget(MemoContent, 1, 1, 1, col - 1);
    top->addLayout(entry, 2);

    auto* buttons = new QHBoxLayout;
    auto button = [&](QPushButton*& slot, const char* name, const char* caption,
                      void (SupportRecordWindow::*handler)()) {
        slot = new QPushButton(U(caption), this);
        slot->setObjectName(QString::fromLatin1(name));
        slot->setAutoDefault(false);
        buttons->addWidget(slot);
        connect(slot, &QPushButton::clicked, this, handler);
    };
    button(BtnNew, "BtnNew", "新規", &SupportRecordWindow::BtnNewClick);
    button(BtnSave, "BtnSave", "保存", &SupportRecordWindow::BtnSaveClick);
    button(BtnDelete, "BtnDelete", "削除", &SupportRecordWindow::BtnDeleteClick);
    buttons->addStretch();
    button(BtnPrint, "BtnPrint", "印刷（PDF）", &SupportRecordWindow::BtnPrintClick);
    BtnClose = new QPushButton(U("閉じる"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setAutoDefault(false);
    buttons->addWidget(BtnClose);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
    top->addLayout(buttons);
    resize(900, 640);

    connect(ComboClient, &QComboBox::currentIndexChanged, this,
            &SupportRecordWindow::ComboClientChange);
    for (QLineEdit* e : {EditFrom, EditTo, EditSearch})
        connect(e, &QLineEdit::textChanged, this, &SupportRecordWindow::Refill);
    connect(ComboFilter, &QComboBox::currentIndexChanged, this, &SupportRecordWindow::Refill);
    connect(ChkHistory, &QCheckBox::toggled, this, &SupportRecordWindow::Refill);
    connect(GridEntries, &QTableWidget::cellClicked, this, &SupportRecordWindow::GridEntriesClick);
    auto changed = [this] {
        if (!filling_) SetModified(true);
    };
    connect(EditDate, &QLineEdit::textEdited, this, changed);
    connect(EditTime, &QLineEdit::textEdited, this, changed);
    connect(ComboCategory, &QComboBox::editTextChanged, this, changed);
    // The author alone is no entry yet; for an entry in hand it is a change.
    connect(ComboAuthor, &QComboBox::editTextChanged, this, [this] {
        if (!filling_ && !inHand_.empty()) SetModified(true);
    });
    connect(MemoContent, &QPlainTextEdit::textChanged, this, changed);
}

void SupportRecordWindow::Open() {
    filling_ = true;
    RefillNames(ComboClient, ClientNames());
    RefillNames(ComboAuthor, AuthorNames());
    const QString category = ComboCategory->currentText();
    ComboCategory->clear();
    ComboFilter->clear();
    ComboFilter->addItem(U("（すべて）"));
    for (const std::string& c : SupportCategories(ReadPrefsFile())) {
        ComboCategory->addItem(FromSjis(c));
        ComboFilter->addItem(FromSjis(c));
    }
    ComboCategory->setEditText(category);
    filling_ = false;
    if (ComboClient->currentIndex() < 0 && ComboClient->count() > 0)
        ComboClient->setCurrentIndex(0);
    else
        ReadEntries();
    show();
    raise();
    activateWindow();
}

void SupportRecordWindow::ComboClientChange() {
    if (filling_) return;
    if (ComboClient->currentText() == client_) return;
    if (!MayDropChanges(this, modified_, U("支援経過"))) {
        QSignalBlocker block(ComboClient);
        ComboClient->setCurrentIndex(ComboClient->findText(client_));
        return;
    }
    ClearEntry();
    ReadEntries();
}

void SupportRecordWindow::ReadEntries() {
    client_ = ComboClient->currentText();
    read_ = {};
    if (!client_.isEmpty()) {
        try {
            read_ = ReadClientEntries(kSupportFileName, ToSjis(client_));
        } catch (const std::exception& e) {
            msg::ReportError(this, e);
        }
    }
    Refill();
}

EntryFilter SupportRecordWindow::Filter() const {
    EntryFilter f;
    f.from = EditFrom->text().trimmed().toStdString();
    f.to = EditTo->text().trimmed().toStdString();
    if (ComboFilter->currentIndex() > 0) f.category = ToSjis(ComboFilter->currentText());
    return f;
}

void SupportRecordWindow::Refill() {
    std::vector<std::size_t> rows;
    if (ChkHistory->isChecked()) {
        for (std::size_t i = 0; i < read_.versions.size(); ++i)
            rows.push_back(i);
    } else {
        rows = read_.latest;
    }
    EntryFilter f;
    try {
        f = Filter();
    } catch (const CoreError&) {
    }
    const QString words = EditSearch->text().trimmed();
    std::vector<std::string> replaced;
    for (const SupportEntry& e : read_.versions)
        replaced.push_back(e.version.replaces);
    GridEntries->setRowCount(0);
    for (std::size_t i : rows) {
        const SupportEntry& e = read_.versions[i];
        if (!f.Keeps(e)) continue;
        const QString content = FromSjis(e.content);
        if (!words.isEmpty() && !content.contains(words, Qt::CaseInsensitive) &&
            !FromSjis(e.category).contains(words, Qt::CaseInsensitive))
            continue;
        const bool old =
            std::find(replaced.begin(), replaced.end(), e.version.id) != replaced.end();
        QString state = e.version.deleted ? U("削除") : old ? U("変更前") : U("最新");
        // A record whose ids are tangled in the file is shown, marked.
        if (!VersionNote(read_.versions, e).empty()) state += U("（番号に不整合）");
        const int row = GridEntries->rowCount();
        GridEntries->insertRow(row);
        const QString cells[ColumnCount] = {FromSjis(e.date), FromSjis(e.time),
                                            FromSjis(e.category), FirstLine(content), state};
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setData(kIndexRole, static_cast<qulonglong>(i));
            GridEntries->setItem(row, c, item);
        }
    }
    GridEntries->resizeColumnToContents(ColDate);
    QString count = U("%1 件").arg(GridEntries->rowCount());
    if (read_.unfinishedLine)
        count +=
            U("（%1 行目は保存が途中で切れた記録のため出していません）").arg(read_.unfinishedLine);
    if (!read_.badLines.empty()) {
        QStringList lines;
        for (long l : read_.badLines)
            lines << QString::number(l);
        count += U("（%1 の %2 行目は読めないため出していません）")
                     .arg(QString::fromLatin1(kSupportFileName), lines.join(U("・")));
    }
    LabelCount->setText(count);
}

void SupportRecordWindow::GridEntriesClick(int row) {
    QTableWidgetItem* item = GridEntries->item(row, ColDate);
    if (!item) return;
    const std::size_t i = item->data(kIndexRole).toULongLong();
    if (i >= read_.versions.size()) return;
    if (read_.versions[i].version.id == inHand_) return;
    if (!MayDropChanges(this, modified_, U("支援経過"))) return;
    ShowEntry(read_.versions[i]);
}

void SupportRecordWindow::ShowEntry(const SupportEntry& e) {
    filling_ = true;
    inHand_ = e.version.id;
    ComboAuthor->setEditText(FromSjis(e.author));
    EditDate->setText(FromSjis(e.date));
    EditTime->setText(FromSjis(e.time));
    ComboCategory->setEditText(FromSjis(e.category));
    SetControlText(MemoContent, FromSjis(e.content));
    filling_ = false;
    SetModified(false);
}

void SupportRecordWindow::ClearEntry() {
    filling_ = true;
    inHand_.clear();
    EditDate->setText(Today());
    EditTime->clear();
    ComboCategory->setEditText(QString());
    MemoContent->clear();
    filling_ = false;
    SetModified(false);
}

void SupportRecordWindow::BtnNewClick() {
    if (!MayDropChanges(this, modified_, U("支援経過"))) return;
    GridEntries->clearSelection();
    ClearEntry();
}

SupportEntry SupportRecordWindow::Gathered() const {
    SupportEntry e;
    e.version.client = Stored(client_, "利用者名");
    e.version.replaces = inHand_;
    e.author = Stored(ComboAuthor->currentText(), "作成者");
    e.date = Stored(EditDate->text().trimmed(), "年月日");
    e.time = Stored(EditTime->text().trimmed(), "時刻");
    e.category = Stored(ComboCategory->currentText().trimmed(), "項目");
    e.content = Stored(ControlText(MemoContent), "内容");
    return e;
}

void SupportRecordWindow::BtnSaveClick() {
    try {
        if (client_.isEmpty()) throw CoreError("利用者を選んでください。");
        SupportEntry e = Gathered();
        if (std::string why = e.Check(); !why.empty()) throw CoreError(why);
        const std::string notice = AppendVersion(kSupportFileName, e);
        // A category typed anew joins the list.
        Prefs prefs = ReadPrefsFile();
        if (AddSupportCategory(prefs, e.category)) {
            WritePrefsFile(prefs);
            ComboCategory->addItem(FromSjis(e.category));
            ComboFilter->addItem(FromSjis(e.category));
        }
        if (!notice.empty()) msg::Info(this, QString::fromUtf8(notice.c_str()));
        inHand_ = e.version.id;
        SetModified(false);
        ReadEntries();
    } catch (const std::exception& ex) {
        msg::ReportError(this, ex);
    }
}

void SupportRecordWindow::BtnDeleteClick() {
    if (inHand_.empty()) {
        msg::Info(this, U("削除する記録を一覧で選んでください。"));
        return;
    }
    const SupportEntry* e = nullptr;
    for (const SupportEntry& v : read_.versions)
        if (v.version.id == inHand_) e = &v;
    if (!e ||
        !msg::YesNo(this, U("%1 の「%2」の記録を削除しますか？\n（削除したことも履歴に残ります）")
                              .arg(FromSjis(e->date), FromSjis(e->category))))
        return;
    try {
        const std::string notice = AppendDeletion(kSupportFileName, *e);
        if (!notice.empty()) msg::Info(this, QString::fromUtf8(notice.c_str()));
        ClearEntry();
        ReadEntries();
    } catch (const std::exception& ex) {
        msg::ReportError(this, ex);
    }
}

void SupportRecordWindow::BtnPrintClick() {
    std::vector<const SupportEntry*> chosen;
    const EntryFilter f = Filter();
    for (std::size_t i : read_.latest)
        if (f.Keeps(read_.versions[i])) chosen.push_back(&read_.versions[i]);
    if (chosen.empty()) {
        msg::Info(this, U("印刷する記録がありません。"));
        return;
    }
    try {
        const report::Pages pages = report::MakeSupportRecordReport(
            ToSjis(client_), chosen.back()->author, Today().toStdString(), chosen);
        report::Preview(report::PagePointers(pages), this);
    } catch (const std::exception& ex) {
        msg::ReportError(this, ex);
    }
}

void SupportRecordWindow::reject() {
    close();
}

void SupportRecordWindow::closeEvent(QCloseEvent* e) {
    if (!MayDropChanges(this, modified_, U("支援経過"))) {
        e->ignore();
        return;
    }
    SetModified(false);
    e->accept();
}
