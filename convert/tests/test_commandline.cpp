// dataconv FILE...: batches without a window.
#include "convert/CommandLine.h"
#include "convert/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace dataconv;
using namespace dataconv::test;

namespace {

// Runs the dataconv command line in-process on files in a temporary folder and checks its exit
// code, both text streams and the files left on disk. A test makes its inputs in the folder,
// passes their names to RunCommandLine through the fixture, then reads the captured text and looks
// for the NEW.csv files. The exit codes tell two kinds of failure apart: 1 when a file could not
// be converted, 2 when the arguments are refused as a whole. The fixture's streams are shared by
// the runs of one test, so each run starts by emptying them.
class DataconvCommandLine : public ::testing::Test {
  protected:
    TempDir dir;
    std::ostringstream out, err;

    std::string PathOf(const std::string& name) { return dir.file(name).string(); }
    // Zero records give an empty file, which is still a valid input. The result is the full path,
    // ready to be used as an argument.
    std::string MakeInput(const std::string& name, int records) {
        std::string text;
        for (int i = 0; i < records; ++i)
            text += OldRecord().line() + "\r\n";
        WriteBytes(dir.file(name), text);
        return PathOf(name);
    }
    int Run(std::vector<std::string> args) {
        // Without the reset, a second run in the same test would still show the text of the first,
        // and the checks for empty output would fail.
        out.str("");
        err.str("");
        return RunCommandLine(args, out, err);
    }
};

TEST_F(DataconvCommandLine, ConvertsEachFileAndPrintsNameAndCount) {
    const std::string a = MakeInput("a.csv", 3);
    const std::string b = MakeInput("b.txt", 0);
    EXPECT_EQ(Run({a, b}), 0) << err.str();
    EXPECT_EQ(out.str(), PathOf("aNEW.csv") + ": 3 件\n" + PathOf("bNEW.csv") + ": 0 件\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(CrLfLines(ReadBytes(dir.file("aNEW.csv"))).size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(dir.file("bNEW.csv")));
}

TEST_F(DataconvCommandLine, ExistingOutputNeedsForce) {
    const std::string a = MakeInput("a.csv", 2);
    WriteBytes(dir.file("aNEW.csv"), "saved since\r\n");

    EXPECT_NE(Run({a}), 0);
    EXPECT_EQ(ReadBytes(dir.file("aNEW.csv")), "saved since\r\n");
    EXPECT_NE(err.str().find("--force"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");

    EXPECT_EQ(Run({"--force", a}), 0) << err.str();
    EXPECT_EQ(CrLfLines(ReadBytes(dir.file("aNEW.csv"))).size(), 2u);
}

TEST_F(DataconvCommandLine, OneFailureFailsTheRunButTheOthersAreConverted) {
    const std::string good = MakeInput("good.csv", 1);
    WriteBytes(dir.file("short.csv"), OldRecord().line() + "\r\nx,y\r\n");
    // The good file comes last: its output shows that the run goes on after both failures.
    EXPECT_EQ(Run({PathOf("missing.csv"), PathOf("short.csv"), good}), 1);
    EXPECT_EQ(out.str(), PathOf("goodNEW.csv") + ": 1 件\n");
    // One line per failed file, naming it.
    const std::string e = err.str();
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 2) << e;
    EXPECT_NE(e.find("missing.csv"), std::string::npos) << e;
    EXPECT_NE(e.find("short.csv」の 2 行目"), std::string::npos) << e;
    EXPECT_FALSE(std::filesystem::exists(dir.file("missingNEW.csv")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("shortNEW.csv")));
}

TEST_F(DataconvCommandLine, TwoInputsForOneOutputAreRefusedBeforeAnythingIsWritten) {
    const std::string csv = MakeInput("plan.csv", 2);
    const std::string txt = MakeInput("plan.txt", 3);
    // Both names lose their last four bytes and become planNEW.csv. --force allows replacing an
    // earlier output, not two inputs writing to the same one.
    EXPECT_EQ(Run({"--force", csv, txt}), 2);
    EXPECT_NE(err.str().find("planNEW.csv"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(dir.file("planNEW.csv")));
    EXPECT_EQ(out.str(), "");
    // The same file twice, once by another name.
    EXPECT_EQ(Run({csv, dir.path().string() + "/./plan.csv"}), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("planNEW.csv")));
}

// Outputs and inputs are compared as files, not as spellings: nothing is
// converted when two inputs give one output file or an output is an input.
TEST_F(DataconvCommandLine, AnOutputThatIsAnotherInputOrOutputIsRefused) {
    MakeInput("x.csv", 1);
    MakeInput("x.txt", 2);
    MakeInput("b.csv", 1);
    const std::string bNew = MakeInput("bNEW.csv", 3);
    const std::string bNewBytes = ReadBytes(bNew);
    // The link points to its own folder, so lnk/x.csv and x.csv are one file under two spellings.
    std::filesystem::create_directory_symlink(".", dir.file("lnk"));
    // The runs below use relative names, so the working directory moves into the folder for a
    // while. The checks in between are EXPECT, which carry on after a failure, so the old
    // directory is put back.
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::vector<std::vector<std::string>> runs = {
        {"--force", "lnk/x.csv", "x.txt"}, // one output through a link to the folder
        {"--force", "b.csv", "bNEW.csv"},  // b.csv's output is the other input
        {"--force", "bNEW.csv", "b.csv"},
    };
    for (const auto& args : runs) {
        EXPECT_EQ(Run(args), 2) << args[1] << " " << args[2];
        EXPECT_NE(err.str().find("NEW.csv"), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
    // With the output there already, it is the same file by its identity.
    WriteBytes(dir.file("xNEW.csv"), "kept\r\n");
    EXPECT_EQ(Run({"--force", "lnk/x.csv", "x.txt"}), 2);
    std::filesystem::current_path(old);
    EXPECT_EQ(ReadBytes(dir.file("xNEW.csv")), "kept\r\n");
    EXPECT_EQ(ReadBytes(bNew), bNewBytes);
    // This is the name bNEW.csv would be converted to; its absence shows that the harmless half of
    // the pair was not converted either.
    EXPECT_FALSE(std::filesystem::exists(dir.file("bNEWNEW.csv")));
}

TEST_F(DataconvCommandLine, BadUsage) {
    // An option without a file is bad usage, not an empty batch that succeeds.
    EXPECT_EQ(Run({"--force"}), 2);
    EXPECT_NE(err.str().find("使い方"), std::string::npos);
    // A misspelt option refuses the whole run, even though a good file follows it.
    EXPECT_EQ(Run({"--frce", MakeInput("a.csv", 1)}), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("aNEW.csv")));
    // After "--" a name that starts with a dash is a file.
    MakeInput("-a.csv", 1);
    // Only a relative name can start with the dash; the full path would start with the folder.
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(Run({"--", "-a.csv"}), 0) << err.str();
    std::filesystem::current_path(old);
    EXPECT_TRUE(std::filesystem::exists(dir.file("-aNEW.csv")));
}

} // namespace
