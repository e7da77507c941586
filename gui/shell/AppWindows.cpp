#include "gui/shell/AppWindows.h"

AppWindows& Windows() {
    static AppWindows windows;
    return windows;
}
