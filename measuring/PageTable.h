// What the main window decides without its widgets: which controls each
// measuring page shows, which LEDs it lights and which flap position it
// expects, the plate-type lists of each page, the screening-type cycle, the
// unit captions and the window placement rules. The window applies these
// tables by control name; tests read them directly.
#pragma once
#include <QChar>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

// The measuring pages of the page control.
enum class TPageKind { Transmission, Reflection, DotShape, Color4, QVD, Morvane, Hole, Relief };

// The page number the program keys its tables with: Transmission 0,
// Reflection 1, Dot Shape 2, 4Color 3, QVD 4, the unused page 5, Hole 6; the
// relief page counts as 0.
int PageNumberOf(TPageKind kind);
// The page number the result outputs (the XML, the copy commands, the full
// screen view and the print items) choose by: as PageNumberOf, but the relief
// page shows no Transmission result and has a number of its own.
inline constexpr int ReliefResultPage = 7;
int ResultPageOf(TPageKind kind);

// The LED powers of the analysis settings that the page switch uses.
struct TPageLedPowers {
    int Pwr3D = 0, Offset = 0, Black = 0, BlackB = 0, BlackC = 0;
    int R = 0, G = 0, B = 0, W = 0, A = 0, RGB = 0, White = 0;
};

// The state a page switch depends on.
struct TPageInputs {
    TPageKind Kind = TPageKind::Transmission;
    int PlateType = -1;       // item index of the page's plate-type combo
    int LockScreenRuling = 0; // screening type
    int Channel = -1;         // 4Color colour channel (RGBGroup item index)
    bool SettingsExpert = false; // the settings dialog's EXPERT MODE box
    bool IniExpert = false;      // [KAVR3] EXPERTMODE
    bool UseWhiteLed = false;    // [KAVR3] USEWHITELED
    int BrReflPos = 0;           // position of the brightness bar
    int Br3DPos = 0;             // position of the 3-D LED power bar
};

// What a page switch does to the controls and the head.
struct TPageSetup {
    // Applied in this order, so a later entry overrides an earlier one.
    QVector<QPair<QString, bool>> Visible;
    QVector<QPair<QString, bool>> Enabled;
    bool SendLed = false; // an LED command (only when the head is ready)
    int LedMask = 0;
    int LedPower = 0;
    QChar Flap;           // expected flap position; null: no check
    int FlapMessage = 0;  // message shown when the flap differs
    QString FFTCaption;   // new caption of FFTBx; empty: unchanged
    bool StainLayout = false;   // Zero and Stain Level take the places of Capture and Analyse
    bool PlateTypeSetup = true; // the plate-type set-up follows
};

TPageSetup PageSetup(const TPageInputs &in, const TPageLedPowers &pwr);

// Plate-type combo of a page: the language lines (offsets after PLATETYPES)
// of its built-in types, the customised list that follows, and the INI key
// that remembers the choice.
struct TPlateTypeItems {
    bool Uses3DCombo = false;  // Dot Shape fills PlateType3DCombo, the others PlateTypeTrans
    QVector<int> Offsets;      // built-in entries, in order
    int SeparatorItem = -1;    // item replaced by "--------------------"
    int CustomList = -1;       // 0 Transmission, 1 Reflection, 2 Dot Shape, 3 4Color; -1 none
    QString IniKey;            // [KAVR3] key of the remembered index; empty: the first item is selected
    int IniDefault = 0;
};
// A page without plate types (relief, unused) gives no offsets.
TPlateTypeItems PlateTypeListOf(TPageKind kind);

// The next screening type after a click on the screening-type icon.
int NextScreeningType(int current, TPageKind kind, int plateType);

// Units choice 0, 1, 2: the INI text, the ruling unit and the relief unit.
struct TUnitsText {
    QString Ini, Ruling, Relief;
};
TUnitsText UnitsText(int units);
// The relief unit (0 mm, 1 inch) of a units choice, for every window that
// sets it: inch only under 1 (L/Inch with inch and mil); L/cm and the mixed
// choice (L/Inch with mm and µm) read relief in mm, as their relief captions
// say.
inline int ReliefUnitsOf(int units) { return units == 1 ? 1 : 0; }

// What a stored or shown value measures, for converting it between units
// choices: rulings are L/cm under choice 0 and L/Inch under 1 and 2; lengths
// (thickness, relief) mm under 0 and 2 and inch under 1; small lengths (dot
// diameters) µm under 0 and 2 and mil under 1.
enum class TUnitQuantity { Ruling, Length, Micro };
// True when the quantity is counted in inches (L/Inch, inch, mil) under the units choice.
inline bool InchUnitsOf(TUnitQuantity q, int units) { return q == TUnitQuantity::Ruling ? units != 0 : units == 1; }
// The factor that turns a value written under units choice `from` into the
// same value under choice `to`: 1 when both count alike, else 2.54 between
// L/cm and L/Inch, and 25.4 between mm and inch or µm and mil.
inline double UnitFactor(TUnitQuantity q, int from, int to)
{
    const bool inchFrom = InchUnitsOf(q, from), inchTo = InchUnitsOf(q, to);
    if (inchFrom == inchTo)
        return 1.0;
    if (q == TUnitQuantity::Ruling)
        return inchTo ? 2.54 : 1.0 / 2.54; // lines per cm -> lines per inch
    return inchTo ? 1.0 / 25.4 : 25.4;     // mm -> inch, µm -> mil
}

// The density label under the threshold bar: "D +0.050" at position 0.
QString DensLabelText(int position);

// Window placement. The stored rectangle is corrected before use: a size
// below the minimum takes the minimum, and a rectangle that lies on no screen
// moves onto the first. With one screen the window is kept on the desktop.
struct TPlacementRules {
    QVector<QRect> Screens; // available desktop areas
    QSize Minimum{400, 300};
};
QRect CorrectPlacement(const QRect &stored, const TPlacementRules &rules);
// The [MAIN] values a resize or move stores: a window partly off the left or
// top edge keeps LEFT/TOP 0 and the visible width or height, never less than
// the minimum size.
QRect PlacementToStore(const QRect &frame, QSize minimum = QSize(400, 300));
