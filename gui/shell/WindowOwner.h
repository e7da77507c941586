#pragma once
// Owns the program's state and windows. It creates the plan in hand and the
// settings, then the main window (it reads "Conf.txt" into the settings);
// every other window is made when first reached, handed the state it works
// on (the three plan editors together; the main window itself makes the
// office master and the export window), and all are destroyed in a fixed
// order. One exists while the program runs; tests make one per program start
// they play, so each start has a fresh plan in hand.
#include "core/masters/ConfFile.h"
#include "core/plan/PlanInHand.h"

class WindowOwner {
  public:
    WindowOwner();
    ~WindowOwner();
    WindowOwner(const WindowOwner&) = delete;
    WindowOwner& operator=(const WindowOwner&) = delete;

    homeplan::PlanInHand& plan() { return plan_; }
    homeplan::AppSettingsData& settings() { return settings_; }

  private:
    homeplan::PlanInHand plan_;
    homeplan::AppSettingsData settings_;
};
