/*
 * Names and titles the period dialog; its global pointer starts as null.
 */
#include "sheets/U_Kikan.h"

#include "app/Codec.h"

TF_Kikan* F_Kikan = nullptr;

TF_Kikan::TF_Kikan() {
    setObjectName(QStringLiteral("F_Kikan"));
    setWindowTitle(homeplan::U("期間入力"));
}
