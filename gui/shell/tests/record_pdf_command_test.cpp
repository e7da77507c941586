// homeplan --pdf-meeting and --pdf-record, run as their own process without
// a display: the record of the line or the client's entries of the dates,
// and the refusals and exit codes of --pdf.
#include "core/records/MonthRecords.h"
#include "gui/widgets/Codec.h"
#include "tests/ReportTestUtil.h"
#include "tests/RunProgram.h"
#include "tests/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace homeplan;
using homeplan::test::S;

namespace {

// Starts the program named by HOMEPLAN_EXE, which must be a string literal for QStringLiteral.
// Callers read exitCode and err from the result and look at the PDF on disk.
test::ProgramRun RunHomeplan(const QString& dir, const QStringList& args) {
    return test::RunProgram(QStringLiteral(HOMEPLAN_EXE), args, dir);
}

// Collects words page by page from page 1 and stops at the first page that yields none, so the
// page count need not be known. Words are joined with one space, so a search through the result
// should look for text within a single word.
QString AllWords(const QString& pdf) {
    QStringList out;
    for (int page = 1;; ++page) {
        const auto words = test::PdfWords(pdf, page);
        if (words.empty()) break;
        for (const auto& w : words)
            out << w.text;
    }
    return out.join(QLatin1Char(' '));
}

class RecordPdfCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        kaigi_ = dir_.filePath(QStringLiteral("Kaigi.txt"));
        keika_ = dir_.filePath(QStringLiteral("Keika.txt"));
        MeetingRecord m;
        m.version.client = S("山田");
        m.madeOn = m.heldOn = "2026/04/01";
        m.place = "Mplace";
        // This append must come before the edit is built: the edit takes m.version.id as the
        // version it replaces, and nothing in SetUp assigns that id itself.
        AppendVersion(kaigi_.toStdString(), m);
        MeetingRecord edit = m;
        edit.version.replaces = m.version.id;
        // The copy must not carry the first version's id and time, or the two lines would share
        // one identity.
        edit.version.id.clear();
        edit.version.writtenAt.clear();
        edit.place = "Mplace2";
        AppendVersion(kaigi_.toStdString(), edit);
        // Day and client are coded into the content, so a printed word tells which entry it came
        // from: day 3 gives E3Y for the first client and E3S for the second. The date text has a
        // fixed 0 before the day, which holds for one-digit days only.
        for (int d = 1; d <= 5; ++d)
            for (const bool yamada : {true, false}) {
                SupportEntry e;
                e.version.client = S(yamada ? "山田" : "佐藤");
                e.date = "2026/04/0" + std::to_string(d);
                e.category = S("電話");
                e.content = "E" + std::to_string(d) + (yamada ? "Y" : "S");
                AppendVersion(keika_.toStdString(), e);
            }
    }
    QString out(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    // Removed with all its files when the fixture object goes, and googletest makes a new object
    // for each test, so no output is left over from another test.
    QTemporaryDir dir_;
    QString kaigi_, keika_;
};

} // namespace

TEST_F(RecordPdfCommand, WritesTheMeetingOfTheLine) {
    test::ProgramRun r = RunHomeplan(
        dir_.path(), {QStringLiteral("--pdf-meeting"), kaigi_, QStringLiteral("1"), out("m.pdf")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // An older version prints as it was, with a note.
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("2 行目で変更"))) << r.err.toStdString();
    EXPECT_TRUE(AllWords(out("m.pdf")).contains(QStringLiteral("Mplace")));
    r = RunHomeplan(dir_.path(),
                    {QStringLiteral("--pdf-meeting"), kaigi_, QStringLiteral("2"), out("m2.pdf")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.err.contains(QString::fromUtf8("注意"))) << r.err.toStdString();
    EXPECT_TRUE(AllWords(out("m2.pdf")).contains(QStringLiteral("Mplace2")));
}

// A meeting of fifteen prints every attendee once at 7 pt or more; a line
// whose list after the stamp is broken is refused with its line number and
// leaves no file.
TEST_F(RecordPdfCommand, AMeetingOfFifteenAndABrokenListOfAttendees) {
    MeetingRecord m;
    m.version.client = S("佐藤");
    m.madeOn = m.heldOn = "2026/04/03";
    for (int i = 1; i <= 15; ++i)
        m.attendees.push_back({"Office" + std::to_string(i), "Person" + std::to_string(i)});
    AppendVersion(kaigi_.toStdString(), m); // line 3
    // The broken line starts as a good line of the same meeting, so the count changed next is all
    // that is wrong with it.
    std::string broken = m.Line();
    // Twelve attendees stand before the stamp and the rest follow it after their count: 15 - 12 =
    // 3. Raising that to 4 promises a sixteenth attendee who is not there. The search runs from
    // the end because the same characters could also occur earlier in the line.
    broken.replace(broken.rfind(",3,"), 3, ",4,"); // one more than it holds
    test::WriteBytes(kaigi_, test::ReadBytes(kaigi_) + broken + "\r\n");

    test::ProgramRun r = RunHomeplan(
        dir_.path(), {QStringLiteral("--pdf-meeting"), kaigi_, QStringLiteral("3"), out("m.pdf")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList words;
    for (int page = 1;; ++page) {
        const auto on = test::PdfWords(out("m.pdf"), page);
        if (on.empty()) break;
        for (const test::PdfWord& w : on) {
            words << w.text;
            // The height of the word's box stands for its type size; the 0.01 allows for rounding
            // in the PDF's coordinates.
            EXPECT_GE(w.yMax - w.yMin, 7.0 - 0.01) << w.text.toStdString();
        }
    }
    for (int i = 1; i <= 15; ++i) {
        // The list's count compares whole words, so Office1 is not found in Office15, and exactly
        // 1 rules out both a lost attendee and one repeated on a later page.
        EXPECT_EQ(words.count(QStringLiteral("Office%1").arg(i)), 1) << i;
        EXPECT_EQ(words.count(QStringLiteral("Person%1").arg(i)), 1) << i;
    }

    r = RunHomeplan(dir_.path(), {QStringLiteral("--pdf-meeting"), kaigi_, QStringLiteral("4"),
                                  out("broken.pdf")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("4 行目"))) << r.err.toStdString();
    // The message gives both numbers: the list stops after attendee 15, while the count promises
    // 12 + 4 = 16.
    EXPECT_TRUE(r.err.contains(
        QString::fromUtf8("「会議出席者」が 15 番目までで切れています（16 番目まで")))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(out("broken.pdf")));
}

TEST_F(RecordPdfCommand, WritesTheClientsEntriesOfTheDates) {
    test::ProgramRun r = RunHomeplan(
        dir_.path(), {QStringLiteral("--pdf-record"), keika_, QString::fromUtf8("山田"),
                      QStringLiteral("2026/04/02"), QStringLiteral("2026/04/04"), out("r.pdf")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString words = AllWords(out("r.pdf"));
    // Both end dates belong to the range: the entries of the 2nd and the 4th must print.
    for (const char* in : {"E2Y", "E3Y", "E4Y"})
        EXPECT_TRUE(words.contains(QString::fromLatin1(in))) << in;
    // E1Y and E5Y lie one day outside the range; E3S lies inside it but belongs to the other
    // client.
    for (const char* outside : {"E1Y", "E5Y", "E3S"})
        EXPECT_FALSE(words.contains(QString::fromLatin1(outside))) << outside;
}

TEST_F(RecordPdfCommand, RefusalsAndExitCodesAsForPdf) {
    // An existing file that is not a PDF, used as the output path to show that it is kept unless
    // --force is given.
    QFile text(out("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("keep me");
    text.close();
    struct Case {
        QStringList args;
        int exitCode;
        const char* named;
    } cases[] = {
        {{QStringLiteral("--pdf-meeting"), kaigi_, QStringLiteral("0"), out("a.pdf")}, 2, "行番号"},
        {{QStringLiteral("--pdf-meeting"), kaigi_, QStringLiteral("9"), out("a.pdf")}, 1, "9 行目"},
        {{QStringLiteral("--pdf-meeting"), kaigi_, QStringLiteral("1"), kaigi_}, 1, "同じファイル"},
        {{QStringLiteral("--pdf-meeting"), kaigi_, QStringLiteral("1"), out("notes.txt")},
         1,
         "--force"},
        {{QStringLiteral("--pdf-meeting"), keika_, QStringLiteral("1"), out("a.pdf")}, 1, "1 行目"},
        {{QStringLiteral("--pdf-record"), keika_, QString::fromUtf8("山田"),
          QStringLiteral("2026/4/1"), QStringLiteral("2026/04/30"), out("a.pdf")},
         2,
         "YYYY/MM/DD"},
        {{QStringLiteral("--pdf-record"), keika_, QString::fromUtf8("山田"),
          QStringLiteral("2026/05/01"), QStringLiteral("2026/04/30"), out("a.pdf")},
         2,
         "後です"},
        {{QStringLiteral("--pdf-record"), keika_, QString::fromUtf8("田中"),
          QStringLiteral("2026/04/01"), QStringLiteral("2026/04/30"), out("a.pdf")},
         1,
         "田中"},
        {{QStringLiteral("--pdf-record"), keika_, QString::fromUtf8("山田"),
          QStringLiteral("2026/04/01")},
         2,
         "使い方"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        test::ProgramRun r = RunHomeplan(dir_.path(), c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.named))) << r.err.toStdString();
        // Checked after every case, since a refusal must not leave even a partial output file.
        EXPECT_FALSE(QFile::exists(out("a.pdf")));
    }
    EXPECT_EQ(test::ReadBytes(out("notes.txt")), "keep me");
    // With --force the file that is not a PDF is replaced.
    test::ProgramRun r =
        RunHomeplan(dir_.path(), {QStringLiteral("--pdf-meeting"), QStringLiteral("--force"),
                                  kaigi_, QStringLiteral("1"), out("notes.txt")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // A PDF file begins with these four characters, so the old text is really gone.
    EXPECT_TRUE(test::ReadBytes(out("notes.txt")).starts_with("%PDF"));
}

// Lines that cannot be read are named (file and line), never left out in
// silence; a file of CR-only line ends prints its entries; a version whose
// ids are tangled prints, with a note.
TEST_F(RecordPdfCommand, UnreadableLinesAreNamedAndNoEntryHides) {
    std::string bytes = test::ReadBytes(keika_);
    // A too-short entry line of 山田 and one far too long one.
    bytes += S("山田") + ",x,\r\n" + S("山田") + "," + std::string(300 * 1024, 'z') + "\r\n";
    // An entry that names itself as the version it replaces.
    SupportEntry self;
    self.version.client = S("山田");
    self.version.id = "selfid";
    self.version.replaces = "selfid";
    // The line is built with Line() and added by hand, so the id and the time have to be filled in
    // here too.
    self.version.writtenAt = "2026/04/03 10:00:00";
    self.date = "2026/04/03";
    self.category = S("電話");
    self.content = "SELF";
    bytes += self.Line() + "\r\n";
    test::WriteBytes(keika_, bytes);
    const long lines = std::count(bytes.begin(), bytes.end(), '\n');
    test::ProgramRun r = RunHomeplan(
        dir_.path(), {QStringLiteral("--pdf-record"), keika_, QString::fromUtf8("山田"),
                      QStringLiteral("2026/04/01"), QStringLiteral("2026/04/05"), out("r.pdf")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (long bad : {lines - 2, lines - 1})
        EXPECT_TRUE(r.err.contains(QStringLiteral("Keika.txt %1 ").arg(bad) +
                                   QString::fromUtf8("行目は支援経過の記録として読めない")))
            << bad << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("自分自身を置き換える記録")))
        << r.err.toStdString();
    QString words = AllWords(out("r.pdf"));
    // SELF stands after both unreadable lines, so finding it shows that reading goes on past them.
    for (const char* in : {"E1Y", "E3Y", "E5Y", "SELF"})
        EXPECT_TRUE(words.contains(QString::fromLatin1(in))) << in;

    // The same file with CR-only line ends.
    const std::string good = test::ReadBytes(keika_).substr(0, bytes.find(S("山田") + ",x,"));
    std::string crOnly = good;
    // Each round finds a CR LF, erases the LF at the next index and steps past the CR. For
    // "A\r\nB" the pair is at 1, index 2 is erased, and the search goes on from 2, at B.
    for (std::size_t at = 0; (at = crOnly.find("\r\n", at)) != std::string::npos;)
        crOnly.erase(at + 1, 1), ++at;
    test::WriteBytes(keika_, crOnly);
    r = RunHomeplan(dir_.path(),
                    {QStringLiteral("--pdf-record"), keika_, QString::fromUtf8("山田"),
                     QStringLiteral("2026/04/01"), QStringLiteral("2026/04/05"), out("cr.pdf")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    words = AllWords(out("cr.pdf"));
    // All five days must print, so a lone CR has to end a line just as CR LF does.
    for (const char* in : {"E1Y", "E2Y", "E3Y", "E4Y", "E5Y"})
        EXPECT_TRUE(words.contains(QString::fromLatin1(in))) << in;
}
