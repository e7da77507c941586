#include "plandata/PlanSave.h"

void SavePlan(QWidget*) {}
