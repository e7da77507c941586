#pragma once
class QWidget;
// "ﾃﾞｰﾀ保存": appends the plan in hand to a data file the user picks.
void SavePlan(QWidget* parent);
