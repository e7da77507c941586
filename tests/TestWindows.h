#pragma once
// A start of the program as tests play it: OpenWindows makes the windows as
// the program does (ending an earlier start first), CloseWindows ends it.
#include "gui/shell/AppWindows.h"
#include "gui/shell/WindowOwner.h"

#include <optional>

inline std::optional<WindowOwner>& TestWindowOwner() {
    static std::optional<WindowOwner> owner;
    return owner;
}
inline void OpenWindows() {
    TestWindowOwner().reset();
    TestWindowOwner().emplace();
}
inline void CloseWindows() {
    TestWindowOwner().reset();
}
// The plan in hand and the settings of the running start.
inline homeplan::PlanInHand& InHand() {
    return TestWindowOwner()->plan();
}
inline homeplan::AppSettingsData& Settings() {
    return TestWindowOwner()->settings();
}
