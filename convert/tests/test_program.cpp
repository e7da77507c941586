// The dataconv program as the user starts it.
#include "convert/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

using namespace dataconv::test;

namespace {

struct Ran {
    int status;
    std::string output; // stdout and stderr
};

Ran RunShell(const std::string& command) {
    Ran r{-1, {}};
    // The redirection is added to the end of the text, so in a chain such as "cd x && program" it
    // covers the last command only.
    std::FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    // The pipe is read to its end before pclose, so a program with much output cannot block on a
    // full pipe.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.output.append(buf, n);
    const int st = pclose(p);
    // A program ended by a signal has no exit code and gives -1, the same as a failed popen.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

TEST(DataconvProgram, WithoutDisplayItSaysSoAndFails) {
    const Ran r =
        RunShell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" DATACONV_EXE "'");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("ディスプレイ"), std::string::npos) << r.output;
}

TEST(DataconvProgram, ConvertsFilesWithoutDisplay) {
    TempDir dir;
    WriteBytes(dir.file("plan.csv"), OldRecord().line() + "\r\n" + OldRecord().line() + "\r\n");
    // The command changes into the test's directory first, so the relative name plan.csv is found
    // there.
    const std::string cmd =
        "cd '" + dir.path().string() +
        "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" DATACONV_EXE "' plan.csv";
    Ran r = RunShell(cmd);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "planNEW.csv: 2 件\n");
    EXPECT_EQ(CrLfLines(ReadBytes(dir.file("planNEW.csv"))).size(), 2u);

    r = RunShell(cmd); // the output is there now
    EXPECT_NE(r.status, 0) << r.output;
    r = RunShell(cmd + " --force");
    EXPECT_EQ(r.status, 0) << r.output;
}

} // namespace
