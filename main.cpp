// homeplan: the windows, or a command line for scripts (gui/shell/Start.cpp).
// On Linux the program itself only lists data files (--list), which needs
// Qt's core alone; everything else is the module homeplan_app.so beside it,
// loaded then, so that a listing starts as quickly as a small program does.
#include "gui/shell/ListCommand.h"

#ifdef HOMEPLAN_APP_MODULE
#include "core/Platform.h"

#include <cstdio>
#include <string>

#include <dlfcn.h>
#include <unistd.h>
#else
#include "gui/shell/Start.h"
#endif

namespace {

#ifdef HOMEPLAN_APP_MODULE
int RunAppModule(int argc, char** argv) {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string module = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : argv[0];
    module = module.substr(0, module.rfind('/') + 1) + "homeplan_app.so";
    void* lib = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto* entry =
        lib ? reinterpret_cast<int (*)(int, char**)>(::dlsym(lib, "HomeplanAppMain")) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "homeplan: プログラムの部品「%s」を読み込めません（%s）。\n",
                     module.c_str(), ::dlerror());
        return 1;
    }
    return entry(argc, argv);
}
#endif

} // namespace

int main(int argc, char** argv) {
#ifdef HOMEPLAN_APP_MODULE
    if (IsListCommandLine(argc, argv)) {
        homeplan::platform::IgnoreFileSizeSignal(); // as every command line does
        return RunListCommandLine(argc, argv);
    }
    return RunAppModule(argc, argv);
#else
    return HomeplanMain(argc, argv);
#endif
}
