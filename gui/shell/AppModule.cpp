// The module homeplan_app.so (Linux): the program but its listing, which the
// program loads from beside itself when the command line is not a listing.
#include "gui/shell/Start.h"

extern "C" __attribute__((visibility("default"))) int HomeplanAppMain(int argc, char** argv) {
    return HomeplanMain(argc, argv);
}
