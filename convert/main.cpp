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
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
int OpenWindow(int argc, char** argv) {
    return DataconvWindowMain(argc, argv);
}
#else
// The window's module lies beside the program.
int OpenWindow(int argc, char** argv) {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string module = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : argv[0];
    module = module.substr(0, module.rfind('/') + 1) + "dataconv_window.so";
    void* lib = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto* entry =
        lib ? reinterpret_cast<int (*)(int, char**)>(::dlsym(lib, "DataconvWindowMain")) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "dataconv: 画面の部品「%s」を読み込めません（%s）。\n", module.c_str(),
                     ::dlerror());
        return 1;
    }
    return entry(argc, argv);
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
