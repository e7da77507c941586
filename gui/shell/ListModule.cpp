// The module homeplan_list.so (Linux): the listing (--list) on Qt's core
// alone, which the program loads from beside itself for that command line.
#include "gui/shell/ListCommand.h"

extern "C" __attribute__((visibility("default"))) int HomeplanListMain(int argc, char** argv) {
    return RunListCommandLine(argc, argv);
}
