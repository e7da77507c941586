/*
 * Names and titles the weekly schedule's print form; its global pointer starts as null.
 */
#include "reports/QR_Keikaku3.h"

#include "app/Codec.h"

TQR_Keikaku3* QR_Keikaku3 = nullptr;

TQR_Keikaku3::TQR_Keikaku3() {
    setObjectName(QStringLiteral("QR_Keikaku3"));
    setWindowTitle(homeplan::U("週間サービス計画表"));
}

void FillWeeklyReport() {}
