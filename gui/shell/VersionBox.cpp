#include "gui/shell/VersionBox.h"

#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"

#include <QFontMetrics>

#include <algorithm>

using namespace homeplan;

VersionBox::VersionBox() {
    setObjectName(QStringLiteral("F_Version"));
    setWindowTitle(U("version 情報"));
    setFont(GothicFont(12));
    Label1 = MakeLabel(this, QStringLiteral("Label1"), kMargin, 24,
                       U("居宅介護サービス計画 homeplan"), GothicFont(16, true));
    Label3 =
        MakeLabel(this, QStringLiteral("Label3"), kMargin, 136, U("version 0.1.0"), GothicFont(12));
    // The heading keeps on its right the margin it has on its left: the box
    // grows where the face draws the heading wider than the designed 282.
    const int heading = QFontMetrics(Label1->font()).horizontalAdvance(Label1->text());
    SetOuterGeometry(this, 192, 107, std::max(282, heading + 2 * kMargin + 8), 206);
}
