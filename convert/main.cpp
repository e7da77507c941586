// dataconv: converts plan data files from layout V.0.0 to V.0.1.
// With file names it converts them without a window; without, it opens one.
#include "convert/CommandLine.h"
#include "convert/ConsoleText.h"
#include "convert/WindowMain.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include "core/platform/ModuleBeside.h"
#endif

namespace {

#ifdef _WIN32
int OpenWindow(int argc, char** argv) {
    return DataconvWindowMain(argc, argv);
}
#else
// The window's module lies beside the program.
int OpenWindow(int argc, char** argv) {
    const homeplan::platform::ModuleLookup module = homeplan::platform::EntryOfModuleBeside(
        "dataconv_window.so", "DataconvWindowMain", argv[0]);
    if (!module.entry) {
        std::fprintf(stderr, "dataconv: 画面の部品「%s」を読み込めません（%s）。\n",
                     module.path.c_str(), module.why.c_str());
        return 1;
    }
    return module.entry(argc, argv);
}
#endif

} // namespace

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // A file-size limit makes a write fail, reported like a full disk,
    // instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    if (argc > 1) {
        dataconv::ConsoleText console;
        return dataconv::RunCommandLine(dataconv::CommandArguments(argc, argv), console.out(),
                                        console.err());
    }
    return OpenWindow(argc, argv);
}
