/*
 * Names and titles the dialog of plan sheet (1); its global pointer starts as null.
 */
#include "sheets/U_Keikaku1.h"

#include "app/Codec.h"

TF_Keikaku1* F_Keikaku1 = nullptr;

TF_Keikaku1::TF_Keikaku1() {
    setObjectName(QStringLiteral("F_Keikaku1"));
    setWindowTitle(homeplan::U("居宅サービス計画書（１）"));
}
