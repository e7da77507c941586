// The client, author and office records: lines of every age read into named
// fields, lines written back and refused, the lookups of sheet (1) and the
// era dates it shows.
#include "core/masters/MasterRecords.h"
#include "core/platform/CoreError.h"
#include "tests/CsvReader.h"
#include "tests/TempFolderTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace homeplan {
namespace {

using test::Sj;

// Eleven fields. The literals are UTF-8 and pass through Sj before they are parsed, since the
// records hold the bytes of the file's encoding.
const char* const kOldClient = // written before the added fields
    "0001,山田 太郎,1930/04/01,東京都千代田区 一番町1-1,継続,認定済,2007/11/01,2007/12/01,"
    "2008/11/30,要介護２,なし";
// Sixteen fields, the eleven of the older line and the five added ones, so that writing it back
// must reproduce it byte for byte.
const char* const kFullClient =
    "0000100001,鈴木花子,1935/04/12,架空区1-2,初回,認定済,2026/10/01,2026/11/01,2027/10/31,"
    "要介護１,一人暮らし,131001,100-0001,スズキ　ハナコ,女,03-1234-5678";

struct ClientCase {
    const char* what;
    const char* line;
    ClientRecord want; // fieldsInLine below
    std::size_t fields;
    bool firstFields; // the eleven fields every client line has had
};

// Values go to the members in the order of ClientRecord::Fields(), so they must be listed in line
// order. Members without a value stay empty, and surplus values are ignored without a failure.
ClientRecord Client(std::initializer_list<const char*> utf8) {
    ClientRecord r;
    auto it = utf8.begin();
    for (const MasterField<ClientRecord>& f : ClientRecord::Fields())
        if (it != utf8.end()) r.*f.member = Sj(*it++);
    return r;
}

TEST(ClientRecord, ReadsLinesOfEveryAgeIntoNamedFields) {
    const ClientCase cases[] = {
        {"an older line of eleven fields: the added ones are empty", kOldClient,
         Client({"0001", "山田 太郎", "1930/04/01", "東京都千代田区 一番町1-1", "継続", "認定済",
                 "2007/11/01", "2007/12/01", "2008/11/30", "要介護２", "なし"}),
         11, true},
        {"a full line", kFullClient,
         Client({"0000100001", "鈴木花子", "1935/04/12", "架空区1-2", "初回", "認定済",
                 "2026/10/01", "2026/11/01", "2027/10/31", "要介護１", "一人暮らし", "131001",
                 "100-0001", "スズキ　ハナコ", "女", "03-1234-5678"}),
         16, true},
        {"too few fields", "0004,短い行,1930/04/01,どこか",
         Client({"0004", "短い行", "1930/04/01", "どこか"}), 4, false},
        {"fields after the last known one are dropped", "1,名,,,,,,,,,,,,,,,,後の版の項目,もう一つ",
         Client({"1", "名"}), 19, true},
        {"an empty line", "", Client({}), 1, false},
    };
    // The expected records never set fieldsInLine, so it is checked on its own. It counts what the
    // line had, not what was kept: 19 for the line with two unknown fields at its end, although
    // only 16 are known, and 1 for an empty line.
    for (const ClientCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ClientRecord r = ClientRecord::Parse(Sj(c.line));
        // Both sides are turned back into UTF-8 so that a failure prints readable text.
        for (const MasterField<ClientRecord>& f : ClientRecord::Fields())
            EXPECT_EQ(test::Utf(r.*f.member), test::Utf(c.want.*f.member)) << f.caption;
        EXPECT_EQ(r.fieldsInLine, c.fields);
        EXPECT_EQ(r.HoldsFirstFields(), c.firstFields);
    }
    // What a line reaches, field by field.
    const ClientRecord old = ClientRecord::Parse(Sj(kOldClient));
    // The older line ends after eleven fields: certUntil lies within them, insurerNo beyond. A
    // record that was not parsed from a line holds not even insuredNo.
    EXPECT_TRUE(old.Holds(&ClientRecord::certUntil));
    EXPECT_FALSE(old.Holds(&ClientRecord::insurerNo));
    EXPECT_FALSE(ClientRecord().Holds(&ClientRecord::insuredNo));
}

TEST(ClientRecord, WritesEveryFieldBackInLineOrder) {
    EXPECT_EQ(ClientRecord::Parse(Sj(kFullClient)).Line(), Sj(kFullClient));
    // An older line comes back with the added fields, empty.
    EXPECT_EQ(ClientRecord::Parse(Sj(kOldClient)).Line(), Sj(kOldClient) + ",,,,,");
    ClientRecord r;
    r.name = Sj("山田 太郎");
    r.phone = "03";
    // Line() writes all sixteen fields even for a record built by hand. The name is the second and
    // the phone the sixteenth, hence one comma before the name and fourteen between the two.
    EXPECT_EQ(r.Line(), "," + Sj("山田 太郎") + ",,,,,,,,,,,,,,03");
}

// Lines have no quoting, so a comma inside a value would move every later field by one at the next
// reading, and a break would cut the record in two.
TEST(ClientRecord, LineRefusesACommaOrABreakNamingTheField) {
    struct Case {
        std::string ClientRecord::*member;
        const char* value;
        const char* message;
    } cases[] = {
        {&ClientRecord::address, "東京都,千代田区",
         "「住所」に半角のカンマ「,」があります。カンマはファイルに保存できないため、取り除いてく"
         "ださい。"},
        {&ClientRecord::certFrom, "2007/12/01,",
         "「認定の有効期間（開始）」に半角のカンマ「,」があります。カンマはファイルに保存できない"
         "ため、取り除いてください。"},
        {&ClientRecord::name, "山田\r\n太郎",
         "「被保険者名」に改行があります。改行はファイルに保存できないため、取り除いてください。"},
        {&ClientRecord::phone, "03\n1234",
         "「電話番号」に改行があります。改行はファイルに保存できないため、取り除いてください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each round starts from a good record, so the one changed member is the only possible
        // cause of the refusal.
        ClientRecord r = ClientRecord::Parse(Sj(kFullClient));
        r.*c.member = Sj(c.value);
        try {
            (void)r.Line();
            ADD_FAILURE() << "no refusal";
        } catch (const CoreError& e) {
            EXPECT_STREQ(e.what(), c.message);
            // The message is UTF-8, while value carries the refused text in the record's own
            // encoding, unchanged.
            EXPECT_EQ(e.value, Sj(c.value));
        }
    }
}

TEST(AuthorRecord, ReadsAndWritesItsFields) {
    const AuthorRecord old = AuthorRecord::Parse(Sj("ケア 事業所,東京都 港区,佐藤一郎"));
    EXPECT_EQ(old.officeName, Sj("ケア 事業所")) << "a half-width space stays in the name";
    EXPECT_EQ(old.officeAddress, Sj("東京都 港区"));
    EXPECT_EQ(old.authorName, Sj("佐藤一郎"));
    EXPECT_EQ(old.officeNo, "");
    // As with clients, a short line is written back at full length: three fields gain two empty
    // ones.
    EXPECT_EQ(old.Line(), Sj("ケア 事業所,東京都 港区,佐藤一郎,,"));

    const std::string full = Sj("所,住所,人,1300000043,100-0009");
    const AuthorRecord r = AuthorRecord::Parse(full);
    EXPECT_EQ(r.officeNo, "1300000043");
    EXPECT_EQ(r.postalCode, "100-0009");
    EXPECT_EQ(r.Line(), full);

    AuthorRecord comma = r;
    comma.officeName = Sj("所,二");
    EXPECT_THROW((void)comma.Line(), CoreError);
}

TEST(OfficeRecord, ReadsItsFieldsByName) {
    const OfficeRecord o =
        OfficeRecord::Parse(Sj("ひまわり,1300000111,11 訪問介護,100-0011,架空区1"));
    EXPECT_EQ(o.name, Sj("ひまわり"));
    EXPECT_EQ(o.officeNo, "1300000111");
    EXPECT_EQ(o.kind, Sj("11 訪問介護"));
    EXPECT_EQ(o.postalCode, "100-0011");
    EXPECT_EQ(o.address, Sj("架空区1"));
    EXPECT_EQ(o.Check(), "");
}

TEST(ClientRecord, EraDatesForTheSheetOrARefusal) {
    const ClientEraDates d = EraDatesOf(ClientRecord::Parse(Sj(kOldClient)));
    // The era year is the year less 1925 for 昭和 and less 1988 for 平成: 1930 gives 5, 2007 gives 19
    // and 2008 gives 20. Months and days lose their leading zeros.
    EXPECT_EQ(test::Utf(d.birth), "昭和5年4月1日");
    EXPECT_EQ(test::Utf(d.certified), "平成19年11月1日");
    EXPECT_EQ(test::Utf(d.validFrom), "平成19年12月1日");
    EXPECT_EQ(test::Utf(d.validUntil), "平成20年11月30日");

    // The first two lines have four and ten fields, short of the required eleven. The third has
    // text that is no date, and the fourth a single blank, which does not count as an empty date.
    const char* const refused[] = {
        "0004,短い行,1930/04/01,どこか",
        "0007,十項目,1930/04/01,住所,継続,認定済,2007/11/01,2007/12/01,2008/11/30,要介護２",
        "0005,日付違い,昭和五年,住所,継続,認定済,2007/11/01,2007/12/01,2008/11/30,要介護２,なし",
        "0006,空白の日付,1930/04/01,住所,継続,認定済,2007/11/01,2007/12/01, ,要介護２,なし",
    };
    // Dates nobody entered stay empty; the others are still shown.
    const ClientEraDates unset =
        EraDatesOf(ClientRecord::Parse(Sj("0008,日付なし,,住所,,,,2007/12/01,,,")));
    // This line has all eleven fields, so its empty dates count as not entered and are not refused
    // like the short lines above.
    EXPECT_EQ(unset.birth, "");
    EXPECT_EQ(unset.certified, "");
    EXPECT_EQ(test::Utf(unset.validFrom), "平成19年12月1日");
    EXPECT_EQ(unset.validUntil, "");

    for (const char* line : refused)
        EXPECT_THROW(EraDatesOf(ClientRecord::Parse(Sj(line))), CoreError) << line;
    try {
        EraDatesOf(ClientRecord::Parse(Sj(refused[2])));
        ADD_FAILURE();
    } catch (const CoreError& e) {
        // rfind with position 0 finds the text only at the very start, so this checks the file and
        // field named first and leaves the rest of the message open.
        EXPECT_EQ(std::string(e.what()).rfind("利用者マスター（Riyou.txt）の「生年月日」", 0), 0u)
            << e.what();
        EXPECT_EQ(e.value, Sj("昭和五年"));
    }
}

using MasterFileRecordsTest = homeplan::test::TempFolderTest;

TEST_F(MasterFileRecordsTest, TheLastLineOfTheNameWins) {
    Write("Riyou.txt", "1,A,x\r\n2,B,y\r\n3,A,z\r\n4,A B,w\r\n\r\n5,C,v");
    const std::vector<ClientRecord> clients = ReadClientFile(Path("Riyou.txt"));
    // Four lines, the empty one and the last one, which has no break after it.
    ASSERT_EQ(clients.size(), 6u) << "an empty line is a record too";
    struct Case {
        const char* name;
        const char* insuredNo; // nullptr: not found
    } cases[] = {{"A", "3"}, {"B", "2"}, {"A B", "4"}, {"C", "5"}, {"a", nullptr}, {"D", nullptr}};
    for (const Case& c : cases) {
        // Names must match as a whole and in case: "A" does not find "A B", and "a" finds nothing.
        const std::optional<ClientRecord> found = FindClient(clients, c.name);
        if (c.insuredNo) {
            ASSERT_TRUE(found) << c.name;
            EXPECT_EQ(found->insuredNo, c.insuredNo) << c.name;
        } else {
            EXPECT_FALSE(found) << c.name;
        }
    }

    Write("Jisya.txt", "O1,Addr1,Sato\r\nO2,Addr2,Tanaka\r\nO3,Addr3,Sato\r\n");
    // The list passed in is a temporary and is gone after this statement, so the result has to be
    // a copy of the record, not a reference into the list.
    const std::optional<AuthorRecord> sato = FindAuthor(ReadAuthorFile(Path("Jisya.txt")), "Sato");
    ASSERT_TRUE(sato);
    EXPECT_EQ(sato->officeName, "O3");
}

TEST_F(MasterFileRecordsTest, AMissingFileHasNoRecordsAndAnUnreadableOneThrows) {
    EXPECT_TRUE(ReadClientFile(Path("none.txt")).empty());
    EXPECT_TRUE(ReadAuthorFile(Path("none.txt")).empty());
    std::filesystem::create_directory(Path("Riyou.txt"));
    EXPECT_THROW(ReadClientFile(Path("Riyou.txt")), CoreError);
}

// The client master kept in memory: every change another PC can make is seen
// at the next reading, as a reading of the whole file would see it.
TEST_F(MasterFileRecordsTest, TheClientMasterHeldInMemoryIsReadAgainWhenChanged) {
    namespace fs = std::filesystem;
    const std::string first = "1,A,x\r\n2,B,y\r\n";
    auto names = [](const std::vector<ClientRecord>& clients) {
        std::string out;
        for (const ClientRecord& c : clients)
            out += c.name + "=" + c.insuredNo + ";";
        return out;
    };
    // Overwrites bytes without changing the file's length, then puts the old modification time
    // back. In first, 'A' is at offset 2 and 'B' at offset 9, and one byte replaces one byte.
    auto editInPlace = [&](const std::string& path, std::size_t at, const std::string& bytes) {
        const fs::file_time_type mtime = fs::last_write_time(path);
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(at));
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The file must be closed before the time is put back, because the buffered bytes are
        // written out at the latest here and would set a new time.
        f.close();
        fs::last_write_time(path, mtime);
    };
    struct Case {
        const char* what;
        const char* file;
        bool fresh; // changed right after it was written and read
        std::function<void(const std::string&)> change;
    };
    const std::vector<Case> cases = {
        {"unchanged", "same.txt", false, [](const std::string&) {}},
        {"another PC adds a client", "grown.txt", false,
         [](const std::string& p) {
             // The stream is a temporary, closed at the end of the statement, so the added line is
             // in the file before the next reading.
             std::ofstream(p, std::ios::binary | std::ios::app) << "3,C,z\r\n";
         }},
        {"edited in place, same size and time", "edited.txt", false,
         [&](const std::string& p) { editInPlace(p, first.find('B'), "D"); }},
        {"replaced by a file of the same size and time", "replaced.txt", false,
         [&](const std::string& p) {
             const fs::file_time_type mtime = fs::last_write_time(p);
             const std::string tmp = p + ".tmp";
             std::ofstream(tmp, std::ios::binary) << "1,A,x\r\n2,E,y\r\n";
             // The time is set before the rename, which carries it along. The new file then
             // matches the old one in name, size and time, and only its being another file can
             // give it away.
             fs::last_write_time(tmp, mtime);
             fs::rename(tmp, p);
         }},
        {"deleted", "deleted.txt", false, [](const std::string& p) { fs::remove(p); }},
        {"edited in place just after it was written", "fresh.txt", true,
         [&](const std::string& p) { editInPlace(p, first.find('A'), "F"); }},
    };
    // The fresh case is written inside the loop below, after the wait, so that its change comes
    // while its time stamp is still recent.
    for (const Case& c : cases)
        if (!c.fresh) Write(c.file, first);
    // Written long enough ago that the stamp alone is trusted.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    for (const Case& c : cases) {
        if (c.fresh) Write(c.file, first);
        const std::string path = Path(c.file);
        const auto held = ClientMaster(path);
        EXPECT_EQ(names(*held), "A=1;B=2;") << c.what;
        EXPECT_EQ(ClientMaster(path), held) << c.what << ": kept while unchanged";
        c.change(path);
        // The expected names come from reading the whole file, so the deleted file has to give no
        // clients instead of the ones held before.
        EXPECT_EQ(names(*ClientMaster(path)), names(ReadClientFile(path))) << c.what;
        // Asked once more, because the reading after a change must also replace what is held and
        // not just be returned once.
        EXPECT_EQ(names(*ClientMaster(path)), names(ReadClientFile(path))) << c.what << ", again";
    }
    // A folder throws here as it does in ReadClientFile; holding the master in memory must not
    // turn the error into an empty list.
    EXPECT_THROW(
        {
            fs::create_directory(Path("folder.txt"));
            ClientMaster(Path("folder.txt"));
        },
        CoreError);
}

} // namespace
} // namespace homeplan
