/*
 * Names and titles the サービスマスター dialog; its shared pointer starts null.
 */
#include "masters/U_Service.h"

#include "app/Codec.h"

TF_Service* F_Service = nullptr;

TF_Service::TF_Service() {
    setObjectName(QStringLiteral("F_Service"));
    setWindowTitle(homeplan::U("サービスマスター"));
}
