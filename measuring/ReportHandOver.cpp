/*
 * Decides whether the report window takes a result and is shown, from the kind of check, the
 * active report page and the source page's plate type. It also crops the report's stain picture
 * from a brightened, contrast-stretched copy.
 */
#include "ReportHandOver.h"

#include "Myimage_Point.h"
#include "PlateTables.h"

#include <algorithm>

TReportAction ReportAction(TReportCheck check, bool open, TReportPage page, TPageKind Source, int plateType)
{
    TReportAction a;
    if (!open)
        return a;
    // The index means a Transmission type only on the Transmission page.
    const bool trans = Source == TPageKind::Transmission;
    const bool laserType = trans && plateType >= FirstLaserCheckType && plateType <= LastLaserCheckType;
    const bool plate = (trans || Source == TPageKind::Reflection) && plateType >= 0 && plateType < FirstLaserCheckType;
    // Customised Transmission types go to the plate check whatever report page is active.
    const bool customised = trans && plateType >= TRBuiltInCount;
    switch (check) {
    case TReportCheck::Laser:
        a.HandOver = page == TReportPage::LaserCheck && laserType;
        a.Show = a.HandOver;
        break;
    case TReportCheck::FocusTest:
    case TReportCheck::Stain:
        a.HandOver = a.Show = page == TReportPage::LaserCheck;
        break;
    case TReportCheck::Plate:
        a.HandOver = (page == TReportPage::PlateCheck && plate) || customised;
        // Plate and minimum-dot results show the window even when the active page does not take
        // them.
        a.Show = true;
        break;
    case TReportCheck::MinDot:
        a.HandOver = page == TReportPage::PlateCheck;
        a.Show = true;
        break;
    }
    return a;
}

TBitmap StainPicture(const TBitmap &image)
{
    TBitmap t(image);
    AddBrightness(t, t, 50);
    ApplyContrast(t, t, 25);
    TBitmap out(320, 256);
    for (int y = 0; y < 256; ++y) {
        uint8_t *dst = out.ScanLine(y);
        // Rows below the image and columns past its right edge stay white: a 600-pixel-wide image
        // copies 120 pixels a row.
        std::fill(dst, dst + 3 * 320, uint8_t(255));
        const int sy = 384 + y;
        if (sy >= t.Height())
            continue;
        const uint8_t *src = t.ScanLine(sy);
        const int n = std::clamp(t.Width() - 480, 0, 320);
        std::copy(src + 3 * 480, src + 3 * (480 + n), dst);
    }
    return out;
}
