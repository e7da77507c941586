/*
 * Builds a small box in its constructor: name, caption, font and outer geometry come first, then
 * two labels placed at fixed positions as its children.
 */
#include "gui/shell/VersionBox.h"

#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"

using namespace homeplan;

VersionBox::VersionBox() {
    setObjectName(QStringLiteral("F_Version"));
    setWindowTitle(U("version 情報"));
    setFont(GothicFont(12));
    SetOuterGeometry(this, 192, 107, 282, 206);
    Label1 = MakeLabel(this, QStringLiteral("Label1"), 32, 24, U("居宅介護サービス計画 homeplan"),
                       GothicFont(16, true));
    Label3 = MakeLabel(this, QStringLiteral("Label3"), 32, 136, U("version 0.1.0"), GothicFont(12));
}
