/*
 * Renders the three print forms to PNG images, then writes them into one PDF. The second test uses
 * the forms that the first leaves in the global pointers, so the first must run before it in the
 * same process.
 */
#include "app/U_Main.h"
#include "reports/QR_Keikaku1.h"
#include "reports/QR_Keikaku2.h"
#include "reports/QR_Keikaku3.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(SheetDump, Images) {
    auto* q1 = new TQR_Keikaku1; QR_Keikaku1 = q1;
    auto* q2 = new TQR_Keikaku2; QR_Keikaku2 = q2;
    auto* q3 = new TQR_Keikaku3; QR_Keikaku3 = q3;
    FillPlan1Items(); FillPlan2Items(); FillWeeklyItems();
    q1->QuickRep1.Render(1.0).save("/tmp/fm/s1.png");
    q2->QuickRep1.Render(1.0).save("/tmp/fm/s2.png");
    q3->QuickRep1.Render(1.0).save("/tmp/fm/s3.png");
}
TEST(SheetDump, Pdf) {
    homeplan::report::WritePdf({&QR_Keikaku1->QuickRep1, &QR_Keikaku2->QuickRep1, &QR_Keikaku3->QuickRep1}, "/tmp/fm/out.pdf");
}
