// Which report check takes a result of the main window (by the report page
// and the Transmission plate type), and the stain picture it hands over.
#include "ReportHandOver.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using C = TReportCheck;
using P = TReportPage;

const char *Name(C c)
{
    static const char *names[] = {"Laser", "FocusTest", "Stain", "Plate", "MinDot"};
    return names[int(c)];
}
const char *Name(P p)
{
    static const char *names[] = {"None", "LaserCheck", "PlateCheck"};
    return names[int(p)];
}

} // namespace

// A row per branch and per side of every plate-type bound (-1 none chosen,
// 0 | 3 plates, 4 | 6 LAMS and films, 7 stain, 8 customised) and per page.
TEST(ReportHandOver, DecisionTable)
{
    struct Case {
        C check;
        bool open;
        P page;
        int type;
        bool handOver, show;
    };
    const Case cases[] = {
        // Closed: nothing, whatever the check, page and type.
        {C::Laser, false, P::LaserCheck, 5, false, false},
        {C::FocusTest, false, P::LaserCheck, 0, false, false},
        {C::Stain, false, P::LaserCheck, 7, false, false},
        {C::Plate, false, P::PlateCheck, 0, false, false},
        {C::Plate, false, P::None, 8, false, false},
        {C::MinDot, false, P::PlateCheck, 0, false, false},
        // Laser check: LAMS and the films on its own page only.
        {C::Laser, true, P::LaserCheck, -1, false, false},
        {C::Laser, true, P::LaserCheck, 3, false, false},
        {C::Laser, true, P::LaserCheck, 4, true, true},
        {C::Laser, true, P::LaserCheck, 5, true, true},
        {C::Laser, true, P::LaserCheck, 6, true, true},
        {C::Laser, true, P::LaserCheck, 7, false, false},
        {C::Laser, true, P::LaserCheck, 8, false, false},
        {C::Laser, true, P::PlateCheck, 4, false, false},
        {C::Laser, true, P::None, 6, false, false},
        // Plate check: plates on its own page, customised types on any page;
        // the window shows once it is open.
        {C::Plate, true, P::PlateCheck, -1, false, true},
        {C::Plate, true, P::PlateCheck, 0, true, true},
        {C::Plate, true, P::PlateCheck, 3, true, true},
        {C::Plate, true, P::PlateCheck, 4, false, true},
        {C::Plate, true, P::PlateCheck, 6, false, true},
        {C::Plate, true, P::PlateCheck, 7, false, true},
        {C::Plate, true, P::PlateCheck, 8, true, true},
        {C::Plate, true, P::LaserCheck, 0, false, true},
        {C::Plate, true, P::LaserCheck, 3, false, true},
        {C::Plate, true, P::LaserCheck, 7, false, true},
        {C::Plate, true, P::LaserCheck, 8, true, true},
        {C::Plate, true, P::None, 3, false, true},
        {C::Plate, true, P::None, 8, true, true},
        // Focus test and stain: the laser-check page, whatever the type.
        {C::FocusTest, true, P::LaserCheck, 0, true, true},
        {C::FocusTest, true, P::PlateCheck, 5, false, false},
        {C::FocusTest, true, P::None, 5, false, false},
        {C::Stain, true, P::LaserCheck, 7, true, true},
        {C::Stain, true, P::PlateCheck, 7, false, false},
        {C::Stain, true, P::None, 7, false, false},
        // Minimum dot: the plate-check page; the window shows once it is open.
        {C::MinDot, true, P::PlateCheck, 0, true, true},
        {C::MinDot, true, P::LaserCheck, 0, false, true},
        {C::MinDot, true, P::None, 0, false, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << Name(k.check) << (k.open ? " open " : " closed ") << Name(k.page)
                                        << " type " << k.type);
        const TReportAction a = ReportAction(k.check, k.open, k.page, TPageKind::Transmission, k.type);
        EXPECT_EQ(a.HandOver, k.handOver);
        EXPECT_EQ(a.Show, k.show);
    }
}

// A plate-type bound moved by one once passed every window test: across the
// whole range of types, the laser check takes exactly LAMS and the two films
// of the Transmission page, the plate check exactly the four plates of the
// Transmission or Reflection page on its page and every customised
// Transmission type on any page; the stain type, the Reflection page's
// offset, letterpress and customised types and every type of the other
// pages go to neither.
TEST(ReportHandOverFault, ChangedPlateTypeBound)
{
    for (const TPageKind source : {TPageKind::Transmission, TPageKind::Reflection, TPageKind::DotShape,
                                   TPageKind::Color4, TPageKind::QVD, TPageKind::Hole, TPageKind::Relief}) {
        SCOPED_TRACE(int(source));
        const bool trans = source == TPageKind::Transmission, refl = source == TPageKind::Reflection;
        for (int type = -1; type <= 40; ++type) {
            SCOPED_TRACE(type);
            const bool laserTypes = trans && (type == 4 || type == 5 || type == 6);
            const bool plates = (trans || refl) && (type == 0 || type == 1 || type == 2 || type == 3);
            const bool customised = trans && type >= 8;
            for (const P page : {P::None, P::LaserCheck, P::PlateCheck}) {
                SCOPED_TRACE(Name(page));
                EXPECT_EQ(ReportAction(C::Laser, true, page, source, type).HandOver,
                          page == P::LaserCheck && laserTypes);
                EXPECT_EQ(ReportAction(C::Plate, true, page, source, type).HandOver,
                          (page == P::PlateCheck && plates) || customised);
                EXPECT_TRUE(ReportAction(C::Plate, true, page, source, type).Show);
            }
        }
    }
}

TEST(ReportHandOver, StainPicture)
{
    // Grey 101 left of x = 640, 200 right of it: +50 then stretched by 3.5 about 127.
    TBitmap img(1280, 1024);
    for (int y = 0; y < 1024; ++y) {
        uint8_t *row = img.ScanLine(y);
        for (int x = 0; x < 1280; ++x)
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = x < 640 ? 101 : 200;
    }
    img.ScanLine(384)[3 * 480] = 127 - 50; // the top-left corner of the cut maps to 127
    const TBitmap s = StainPicture(img);
    ASSERT_EQ(s.Width(), 320);
    ASSERT_EQ(s.Height(), 256);
    EXPECT_EQ(s.ScanLine(0)[0], 127);
    EXPECT_EQ(s.ScanLine(10)[3 * 10], 211);   // (151 - 127) x 3.5 + 127
    EXPECT_EQ(s.ScanLine(255)[3 * 319], 255); // 250 stretched: clamped
}
