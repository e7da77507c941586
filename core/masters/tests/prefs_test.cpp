/*
 * Checks how Prefs parses and formats its text, falls back on non-integers, refuses keys and
 * values that would break a line, and survives a file round trip.
 */
#include "core/masters/Prefs.h"
#include "core/platform/CoreError.h"
#include "core/platform/SafeFile.h"
#include "tests/TempFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace homeplan;
namespace fs = std::filesystem;

TEST(Prefs, ParseKeepsUnknownKeysAndSkipsJunk) {
    Prefs p;
    // The second a replaces the value but keeps the first one's place, as Format shows below;
    // bytes that are not ASCII must come back unchanged.
    p.Parse("a=1\r\nno equals here\r\n\r\n=novalue\r\nb=\x95\x5c\r\na=2\nc=x=y");
    EXPECT_EQ(p.GetInt("a", 0), 2);
    EXPECT_EQ(p.Get("b"), "\x95\x5c");
    EXPECT_EQ(p.Get("c"), "x=y");
    EXPECT_EQ(p.Get("missing", "dflt"), "dflt");
    EXPECT_EQ(p.Format(), "a=2\r\nb=\x95\x5c\r\nc=x=y\r\n");
}

TEST(Prefs, IntegersFallBackWhenNotIntegers) {
    Prefs p;
    p.Parse("n=12\r\nbad=12x\r\nempty=\r\nneg=-3\r\n");
    EXPECT_EQ(p.GetInt("n", 7), 12);
    EXPECT_EQ(p.GetInt("bad", 7), 7);
    EXPECT_EQ(p.GetInt("empty", 7), 7);
    EXPECT_EQ(p.GetInt("neg", 7), -3);
}

TEST(Prefs, RefusesLineBreaksAndRoundTripsThroughTheFile) {
    Prefs p;
    EXPECT_THROW(p.Set("k", "a\r\nb"), CoreError);
    EXPECT_THROW(p.Set("k=j", "v"), CoreError);
    // The value holds a backslash, a comma and a space, none of which the file may alter.
    p.Set("folder", "C:\\plans, 2026");
    p.SetInt("days", 30);
    fs::path d = homeplan::test::FreshTempFolder("hp_prefs_rt");
    const std::string path = (d / "Option.txt").string();
    EXPECT_EQ(ReadPrefsFile(path), Prefs{}); // a missing file is a first run
    WritePrefsFile(p, path);
    EXPECT_EQ(ReadPrefsFile(path), p);
    fs::remove_all(d);
}
