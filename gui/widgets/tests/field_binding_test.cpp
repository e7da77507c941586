#include "core/masters/MasterRecords.h"
#include "core/platform/CoreError.h"
#include "core/records/MonthRecords.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FieldBinding.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/LimitedMemo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace homeplan;

namespace {

// A record of a form of its own, with a table of captions as the core's
// records have: what a new window binds.
struct NoteRecord {
    std::string title, date, body;
    struct Field {
        std::string NoteRecord::*member;
        const char* caption;
    };
    static const std::vector<Field>& Fields() {
        static const std::vector<Field> f{{&NoteRecord::title, "表題"},
                                          {&NoteRecord::date, "記入日"}};
        return f;
    }
};

std::string S(const char* utf8) {
    return ToSjis(U(utf8));
}

} // namespace

// A master record goes into its controls and comes back the same; each
// control is named by the master's own caption.
TEST(FieldBinding, MasterRecordRoundTripsWithTheCoresCaptions) {
    QWidget w;
    auto* office = new QLineEdit(&w);
    auto* address = new QComboBox(&w);
    address->setEditable(true);
    auto* author = new QLabel(&w);
    FieldBinding<AuthorRecord> b;
    b.bind(office, &AuthorRecord::officeName)
        .bind(address, &AuthorRecord::officeAddress)
        .bind(author, &AuthorRecord::authorName);

    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b.caption(0), AuthorRecord::Caption(&AuthorRecord::officeName));
    EXPECT_EQ(b.caption(2), AuthorRecord::Caption(&AuthorRecord::authorName));
    EXPECT_EQ(b.widgetOf(AuthorRecord::Caption(&AuthorRecord::officeAddress)), address);

    AuthorRecord r;
    r.officeName = S("ひまわり居宅");
    r.officeAddress = S("東京都港区1-2-3");
    r.authorName = S("山田　花子");
    r.officeNo = "1234567890"; // not bound: left as it is
    b.show(r);
    EXPECT_EQ(office->text(), U("ひまわり居宅"));
    EXPECT_EQ(address->currentText(), U("東京都港区1-2-3"));
    EXPECT_EQ(author->text(), U("山田　花子"));

    office->setText(U("あおば居宅"));
    AuthorRecord back = r;
    EXPECT_TRUE(b.gather(back).empty());
    EXPECT_EQ(back.officeName, S("あおば居宅"));
    EXPECT_EQ(back.officeAddress, r.officeAddress);
    EXPECT_EQ(back.authorName, r.authorName);
    EXPECT_EQ(back.officeNo, "1234567890");
}

// A month's record: its captions as the core writes them (開催時間（開始）,
// not a shortened one) and its list of attendees bound to the rows of a
// table: the table grows to hold them all, never shrinks below its twelve
// rows, and blank rows at the end are no attendees.
TEST(FieldBinding, MeetingRecordBindsByTheCoresFieldTable) {
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* start = new QLineEdit(&w);
    auto* end = new QLineEdit(&w);
    auto* table = new QTableWidget(kAttendeesInLine, 2, &w);
    auto* topics =
        new LimitedMemo(&w, QStringLiteral("MemoTopics"), 0, 0, 300, 80, w.font(), 0, true);
    for (QWidget* c : {static_cast<QWidget*>(start), static_cast<QWidget*>(end),
                       static_cast<QWidget*>(table), static_cast<QWidget*>(topics)})
        layout->addWidget(c);

    FieldBinding<MeetingRecord> b;
    b.bind(start, &MeetingRecord::startTime, FieldRead::Trimmed)
        .bind(end, &MeetingRecord::endTime, FieldRead::Trimmed)
        .bind(topics, &MeetingRecord::topics)
        .bindRows(table, MeetingRecord::Lists().front(), kAttendeesInLine);
    EXPECT_EQ(b.caption(0), "開催時間（開始）");
    EXPECT_EQ(b.caption(1), "開催時間（終了）");

    MeetingRecord m;
    m.startTime = "10:00";
    m.endTime = "11:30";
    m.topics = S("一行目\r\n二行目");
    m.attendees.resize(14);
    m.attendees[0] = {S("訪問介護"), S("佐藤")};
    m.attendees[13] = {S("本人"), S("鈴木")};
    b.show(m);
    ASSERT_EQ(table->rowCount(), 14);
    EXPECT_EQ(table->item(13, 1)->text(), U("鈴木"));
    EXPECT_EQ(ControlText(topics), U("一行目\r\n二行目"));

    start->setText(QStringLiteral("  09:30 "));
    table->item(0, 1)->setText(U("高橋"));
    table->setRowCount(16); // two blank rows at the end
    MeetingRecord back = b.gathered();
    EXPECT_EQ(back.startTime, "09:30");
    EXPECT_EQ(back.endTime, "11:30");
    EXPECT_EQ(back.topics, m.topics);
    ASSERT_EQ(back.attendees.size(), 14u);
    EXPECT_EQ(back.attendees[0].name, S("高橋"));
    EXPECT_EQ(back.attendees[13], m.attendees[13]);

    // A shorter list empties the rows after it and keeps twelve.
    m.attendees.resize(2);
    m.attendees[1] = {"", S("田中")};
    b.show(m);
    EXPECT_EQ(table->rowCount(), kAttendeesInLine);
    EXPECT_EQ(table->item(11, 1)->text(), QString());
    EXPECT_EQ(b.gathered().attendees, m.attendees);

    // A character the file cannot hold is named by the attendee's place.
    table->setRowCount(13);
    table->setItem(12, 0, new QTableWidgetItem(U("訪問看護😀")));
    const std::vector<UnstorableField> bad = b.gather(back);
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].caption, "会議出席者 13 の所属（職種）");
    EXPECT_EQ(bad[0].widget, table);
}

// Text code page 932 cannot hold: gather names the field and the characters
// (each once) and keeps the rest; gathered refuses with the caption.
TEST(FieldBinding, UnstorableTextNamesTheField) {
    QWidget w;
    auto* place = new QLineEdit(&w);
    auto* count = new QLineEdit(&w);
    FieldBinding<MeetingRecord> b;
    b.bind(place, &MeetingRecord::place).bind(count, &MeetingRecord::count);
    place->setText(U("会議室😀A😀"));
    count->setText(QStringLiteral("3"));

    MeetingRecord m;
    const std::vector<UnstorableField> bad = b.gather(m);
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].caption, "開催場所");
    EXPECT_EQ(bad[0].widget, place);
    EXPECT_EQ(bad[0].characters, U("😀"));
    EXPECT_EQ(m.place, S("会議室A"));
    EXPECT_EQ(m.count, "3");
    try {
        b.gathered();
        FAIL() << "unstorable text was taken";
    } catch (const CoreError& e) {
        EXPECT_NE(std::string(e.what()).find("「開催場所」"), std::string::npos) << e.what();
    }
}

// A memo standing for a one-line box gives its first displayed line; a field
// outside any table of captions takes the window's caption; a member the
// table lacks is a binding declared wrongly.
TEST(FieldBinding, FirstLineOwnCaptionsAndMissingCaptions) {
    QWidget w;
    auto* memo = new LimitedMemo(&w, QStringLiteral("Memo_1"), 0, 0, 400, 20, w.font(), 0, false);
    auto* title = new QLineEdit(&w);
    auto* body = new QLineEdit(&w);
    FieldBinding<NoteRecord> b;
    b.bind(memo, &NoteRecord::date, FieldRead::FirstLine)
        .bind(title, &NoteRecord::title)
        .bind(body, &NoteRecord::body, "本文");
    EXPECT_EQ(b.caption(0), "記入日");
    EXPECT_EQ(b.caption(1), "表題");
    EXPECT_EQ(b.caption(2), "本文");

    SetControlText(memo, U("要介護２\r\n（次の行）"));
    body->setText(U("本文です"));
    const NoteRecord r = b.gathered();
    EXPECT_EQ(r.date, S("要介護２"));
    EXPECT_EQ(r.body, S("本文です"));

    FieldBinding<NoteRecord> wrong;
    EXPECT_THROW(wrong.bind(body, &NoteRecord::body), std::logic_error);
}
