/*
 * Gives the program-wide state its storage; all of it starts empty, zero or false.
 */
#include "core/Globals.h"

namespace homeplan {

std::string CurrentClientName;
std::string ChosenPlanDate;
std::uint8_t HalfCellStep = 0;
std::int32_t PeriodTarget = 0;
AppSettingsData AppSettings;
bool PlanModified = false;

} // namespace homeplan
