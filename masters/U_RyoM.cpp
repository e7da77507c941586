/*
 * Names and titles the 利用者マスター dialog; its shared pointer starts null.
 */
#include "masters/U_RyoM.h"

#include "app/Codec.h"

TF_RiyoM* F_RiyoM = nullptr;

TF_RiyoM::TF_RiyoM() {
    setObjectName(QStringLiteral("F_RiyoM"));
    setWindowTitle(homeplan::U("利用者マスター"));
}
