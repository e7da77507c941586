/*
 * Names and titles the 読込データー指定 dialog; its shared pointer starts null.
 */
#include "plandata/U_ReadDT.h"

#include "app/Codec.h"

TF_ReadDT* F_ReadDT = nullptr;

TF_ReadDT::TF_ReadDT() {
    setObjectName(QStringLiteral("F_ReadDT"));
    setWindowTitle(homeplan::U("読込データー指定"));
}
