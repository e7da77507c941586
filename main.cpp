// homeplan: the windows, or a command line for scripts (gui/shell/Start.cpp).
// On Linux the program itself only lists data files (--list) and checks the
// month's tickets (--ticket-check), which need Qt's core alone; everything else is the module
// homeplan_app.so beside it, loaded then, so that a listing starts as quickly as a small program
// does.
#include "gui/shell/ListCommand.h"
#include "gui/shell/TicketCheckCommand.h"

#ifdef HOMEPLAN_APP_MODULE
#include "core/ModuleBeside.h"
#include "core/Platform.h"

#include <cstdio>
#else
#include "gui/shell/Start.h"
#endif

namespace {

#ifdef HOMEPLAN_APP_MODULE
int RunAppModule(int argc, char** argv) {
    const homeplan::platform::ModuleLookup module =
        homeplan::platform::EntryOfModuleBeside("homeplan_app.so", "HomeplanAppMain", argv[0]);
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
    if (IsListCommandLine(argc, argv)) {
        homeplan::platform::IgnoreFileSizeSignal(); // as every command line does
        return RunListCommandLine(argc, argv);
    }
    if (IsTicketCheckCommandLine(argc, argv)) {
        homeplan::platform::IgnoreFileSizeSignal();
        return RunTicketCheckCommandLine(argc, argv);
    }
    return RunAppModule(argc, argv);
#else
    return HomeplanMain(argc, argv);
#endif
}
