// Which report check takes a result of the main window, and the stain
// picture it hands over, without widgets.
#pragma once
#include "Graphics.h"
#include "PageTable.h"

enum class TReportCheck { Laser, FocusTest, Stain, Plate, MinDot };
enum class TReportPage { None, LaserCheck, PlateCheck };

// The Transmission plate types the laser (imagesetter) check takes: LAMS,
// film negative and film positive. The plate check takes the plates below
// them on its own page and the customised types on any page; the stain type
// between goes to neither. Of the Reflection page's types the plate check
// takes the black flexo and DLE plates (0..3) on its own page, the laser
// check none: offset and letterpress plates are neither.
inline constexpr int FirstLaserCheckType = 4;
inline constexpr int LastLaserCheckType = 6;

struct TReportAction {
    bool HandOver = false; // the report window takes the result
    bool Show = false;     // the report window is shown and its icon hidden
};
// Which report check takes a result: the report window must be open (showing
// or parked as its icon), the active report page must expect it, and the
// laser and plate checks look at the plate-type index (-1: none chosen) of
// the measuring page the result comes from, Source.
TReportAction ReportAction(TReportCheck check, bool open, TReportPage page, TPageKind Source, int plateType);

// The stain picture of the report: the image brightened by 50, stretched by
// contrast 25, and its centre 320 x 256 at (480, 384).
TBitmap StainPicture(const TBitmap &image);
