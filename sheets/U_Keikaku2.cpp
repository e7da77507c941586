/*
 * Names and titles the dialog of plan sheet (2); its global pointer starts as null.
 */
#include "sheets/U_Keikaku2.h"

#include "app/Codec.h"

TF_Keikaku2* F_Keikaku2 = nullptr;

TF_Keikaku2::TF_Keikaku2() {
    setObjectName(QStringLiteral("F_Keikaku2"));
    setWindowTitle(homeplan::U("居宅サービス計画書（２）"));
}
