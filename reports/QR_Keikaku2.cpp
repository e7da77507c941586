/*
 * Names and titles the form of plan sheet (2); its global pointer stays null until assigned.
 */
#include "reports/QR_Keikaku2.h"

#include "app/Codec.h"

TQR_Keikaku2* QR_Keikaku2 = nullptr;

TQR_Keikaku2::TQR_Keikaku2() {
    setObjectName(QStringLiteral("QR_Keikaku2"));
    setWindowTitle(homeplan::U("居宅サービス計画書（２）"));
}

void FillPlan2Report() {}
