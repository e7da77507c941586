/*
 * Ties each plan value of the first and the weekly sheet to the name of the control that shows it.
 * An editor goes through a table, finds the control by name and reaches the value by member
 * pointer or through WeeklyText, so loading and saving share one mapping.
 */
#include "gui/sheets/SheetFields.h"

namespace homeplan {

// The size stands here and in the header. A row removed without lowering it leaves a last entry
// whose name is null.
const std::array<Sheet1Control, 18> kSheet1Controls = {{
    {"ComboBox1", &Sheet1Values::clientName, ControlRead::Whole},
    {"Label15", &Sheet1Values::birthDate, ControlRead::Whole},
    {"Label12", &Sheet1Values::address, ControlRead::Whole},
    {"ComboBox2", &Sheet1Values::authorName, ControlRead::Whole},
    {"Edit1", &Sheet1Values::officeName, ControlRead::Whole},
    {"Edit2", &Sheet1Values::officeAddress, ControlRead::Whole},
    {"Label16", &Sheet1Values::planDate, ControlRead::Whole},
    {"Label17", &Sheet1Values::firstPlanDate, ControlRead::Whole},
    {"Label18", &Sheet1Values::certDate, ControlRead::Whole},
    {"Label19", &Sheet1Values::certFrom, ControlRead::Whole},
    {"Label21", &Sheet1Values::certUntil, ControlRead::Whole},
    {"Memo_1", &Sheet1Values::careLevel, ControlRead::FirstLine},
    {"Memo_2", &Sheet1Values::intentions, ControlRead::Whole},
    {"Memo_3", &Sheet1Values::boardOpinion, ControlRead::Whole},
    {"Memo_4", &Sheet1Values::assistPolicy, ControlRead::Whole},
    {"Memo_5", &Sheet1Values::supportReason, ControlRead::FirstLine},
    {"Label13", &Sheet1Values::useReason, ControlRead::Whole},
    {"Label14", &Sheet1Values::certState, ControlRead::Whole},
}};

const std::vector<WeeklyControl>& WeeklyControls() {
    static const std::vector<WeeklyControl> controls = [] {
        std::vector<WeeklyControl> out;
        for (int n = 1; n <= 24; ++n)
            out.push_back({QStringLiteral("Edit") + QString::number(n), n});
        out.push_back({QStringLiteral("Memo1"), 0});
        return out;
    }();
    return controls;
}

std::string& WeeklyText(WeeklyValues& v, const WeeklyControl& c) {
    // Edit numbers count from 1 and the array from 0: Edit24 reaches daily[23]. The reference
    // points into v, so v must outlive it.
    return c.daily == 0 ? v.otherServices : v.daily[static_cast<std::size_t>(c.daily - 1)];
}

} // namespace homeplan
