#pragma once
// Starting a plan: a new, empty one (as at start-up), or the next plan of a
// client from that client's latest saved plan, which care managers mostly
// write by changing the last one.
#include "core/plan/PlanInHand.h"
#include "core/plan/PlanRecord.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

// Empties the three sheets to the plan of a fresh start, which becomes the
// plan in hand, from no file.
void StartNewPlan(homeplan::PlanInHand& plan);

// The clients with a plan in the plan file: (name, date of the latest plan),
// by name.
std::vector<std::pair<std::string, std::string>> ClientsWithPlans(const std::string& planFile);

// The starting point of the next plan after `last`: its creation date
// cleared, 計画書区分 継続, everything else kept.
homeplan::PlanRecord NextPlanFrom(homeplan::PlanRecord last);

// Fills the sheets from `client`'s latest plan in `planFile` as the start of
// the next plan, the fields that follow the client (address, dates of birth
// and certification, 要介護状態区分, 認定済・申請中) as the client master has
// them now, and lists those that differ from the last plan; the plan in hand
// is then that new plan, saved nowhere. Says so and returns false when the
// file holds no plan of the client (or cannot be read).
bool StartFromLastPlan(QWidget* parent, homeplan::PlanInHand& plan, const std::string& planFile,
                       const std::string& client);

// Whether a plan holds texts of its own beyond what the client master fills
// into sheet (1).
bool HoldsPlanTexts(const homeplan::PlanRecord& plan);

// Asks before a new start would lose changes of the plan in hand; true to
// go on (nothing to lose, or はい).
bool ConfirmLeavingPlan(QWidget* parent, const homeplan::PlanInHand& plan, const QString& doing);
