/*
 * Passes the command line to HomeplanMain and returns its result as exit code.
 */
#include "gui/shell/Start.h"

int main(int argc, char** argv) {
    return HomeplanMain(argc, argv);
}
