/*
 * Names and titles the 作成者マスター dialog; its shared pointer starts null.
 */
#include "masters/U_Jisya.h"

#include "app/Codec.h"

TFrmJisya* FrmJisya = nullptr;

TFrmJisya::TFrmJisya() {
    setObjectName(QStringLiteral("FrmJisya"));
    setWindowTitle(homeplan::U("作成者マスター"));
}
