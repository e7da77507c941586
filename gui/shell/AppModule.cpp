// The module homeplan_app.so (Linux): the program but its listing
// (homeplan_list.so) and the check of the month's tickets, which the program
// loads from beside itself for any other command line.
#include "gui/shell/Start.h"

extern "C" __attribute__((visibility("default"))) int HomeplanAppMain(int argc, char** argv) {
    return HomeplanMain(argc, argv);
}
