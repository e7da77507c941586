/*
 * Holds the program's single window table, built on the first call.
 */
#include "gui/widgets/AppWindows.h"

AppWindows& Windows() {
    static AppWindows windows;
    return windows;
}
