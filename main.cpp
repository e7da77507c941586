// homeplan: the windows, or a command line for scripts (gui/shell/Start.cpp).
// On Linux the program itself is Qt-free: it checks the month's tickets
// (--ticket-check) on the core alone, loads the module homeplan_list.so
// beside it for a listing (--list, Qt's core alone) and homeplan_app.so for
// everything else, so that these command lines start as quickly as a small
// program does.
#include "gui/shell/ListCommand.h"
#include "gui/shell/TicketCheckCommand.h"

#ifdef HOMEPLAN_APP_MODULE
#include "core/platform/ModuleBeside.h"
#include "core/platform/Platform.h"

#include <cstdio>
#else
#include "gui/shell/Start.h"
#endif

namespace {

#ifdef HOMEPLAN_APP_MODULE
int RunModule(const char* name, const char* entry, int argc, char** argv) {
    const homeplan::platform::ModuleLookup module =
        homeplan::platform::EntryOfModuleBeside(name, entry, argv[0]);
    if (!module.entry) {
        std::fprintf(stderr, "homeplan: プログラムの部品「%s」を読み込めません（%s）。\n",
                     module.path.c_str(), module.why.c_str());
        return 1;
    }
    return module.entry(argc, argv);
}
#endif

} // namespace

int main(int argc, char** argv) {
#ifdef HOMEPLAN_APP_MODULE
    if (IsTicketCheckCommandLine(argc, argv)) {
        homeplan::platform::IgnoreFileSizeSignal(); // as every command line does
        return RunTicketCheckCommandLine(argc, argv);
    }
    if (IsListCommandLine(argc, argv)) {
        homeplan::platform::IgnoreFileSizeSignal();
        return RunModule("homeplan_list.so", "HomeplanListMain", argc, argv);
    }
    return RunModule("homeplan_app.so", "HomeplanAppMain", argc, argv);
#else
    return HomeplanMain(argc, argv);
#endif
}
