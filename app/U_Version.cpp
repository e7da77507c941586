/*
 * Builds a fixed-size dialog showing the program title and version as two labels; the version text
 * is a literal here and must be edited by hand.
 */
#include "app/U_Version.h"

#include "app/Codec.h"
#include "app/Vcl.h"

using namespace homeplan;

TF_Version* F_Version = nullptr;

TF_Version::TF_Version() {
    setObjectName(QStringLiteral("F_Version"));
    setWindowTitle(U("version 情報"));
    setFont(GothicFont(12));
    SetOuterGeometry(this, 192, 107, 282, 206);
    Label1 = MakeLabel(this, QStringLiteral("Label1"), 32, 24, U("居宅介護サービス計画 homeplan"),
                       GothicFont(16, true));
    Label3 = MakeLabel(this, QStringLiteral("Label3"), 32, 136, U("version 0.1.0"), GothicFont(12));
}
