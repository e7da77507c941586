/*
 * Names and titles the weekly schedule dialog. Its global pointer starts as null and must be set
 * before the PDF command calls through it.
 */
#include "sheets/U_Keikaku3.h"

#include "app/Codec.h"

TF_Keikaku3* F_Keikaku3 = nullptr;

TF_Keikaku3::TF_Keikaku3() {
    setObjectName(QStringLiteral("F_Keikaku3"));
    setWindowTitle(homeplan::U("週間サービス計画表"));
}

homeplan::WeekCellState TF_Keikaku3::CellState(int) const { return {}; }
void TF_Keikaku3::SetCellState(int, const homeplan::WeekCellState&) {}
void TF_Keikaku3::FillSnapshot() {}
