/*
 * Names and titles the form of plan sheet (1); its global pointer stays null until assigned.
 */
#include "reports/QR_Keikaku1.h"

#include "app/Codec.h"

TQR_Keikaku1* QR_Keikaku1 = nullptr;

TQR_Keikaku1::TQR_Keikaku1() {
    setObjectName(QStringLiteral("QR_Keikaku1"));
    setWindowTitle(homeplan::U("居宅サービス計画書（１）"));
}

void FillPlan1Report() {}
