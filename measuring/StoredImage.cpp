/*
 * Reads a stored image's capture tags and turns them into page settings and status texts: the
 * picture dialog per page, the plate type from the tag or the shutter, the brightness and contrast
 * check, the scale caption and the notices shown when an image is untagged or cannot be analysed.
 * The notice texts begin with one of three shared prefixes, which IsNotAnalysedText and
 * IsStoredImageNotice test to recognise them on the status panel later.
 */
#include "StoredImage.h"

#include "PlateTables.h"
#include "Runtime.h"

#include <algorithm>

// The locals start at the untagged defaults; if GetPPI finds no tags, only SCS and Gain differ
// from a default TImageTags, taking the caller's last values.
TImageTags ReadImageTags(const TBitmap &Stored, int LastSCS, int LastGain)
{
    TImageTags t;
    t.SCS = LastSCS;
    t.Gain = LastGain;
    uint16_t ppi = 0;
    uint8_t scs = 0, gain = 0, ptype = 255, gbr = 20, br = 100, ct = 30, sh = 0;
    ImgTypes type = unknown;
    int colour = -1;
    if (!CaptureTags::GetPPI(Stored, ppi, scs, gain, ptype, gbr, br, ct, sh, type, colour))
        return t;
    t.Tagged = true;
    t.PPI = ppi;
    t.SCS = scs;
    t.Gain = gain;
    t.ptype = ptype;
    t.gbr = gbr;
    t.br = br;
    t.ct = ct;
    t.sh = sh;
    t.aType = type;
    t.aColor = colour;
    // The channel thresholds are read only for a tagged image; an untagged one keeps zeros.
    CaptureTags::GetTHRGB(Stored, t.THR, t.THG, t.THB);
    return t;
}

TLoadDialogSetup LoadDialogFor(TPageKind Kind)
{
    switch (Kind) {
    case TPageKind::Reflection:
        return {false, QStringLiteral("/Images/REFL/"), 2};
    case TPageKind::DotShape:
        return {false, QStringLiteral("/Images/DOTSH/"), 3};
    case TPageKind::Color4:
        return {false, QStringLiteral("/Images/COLOR/"), 4};
    case TPageKind::Hole:
        return {false, QStringLiteral("/Images/MICRO_PERFORATION/"), 4};
    // Keep true: the dialog's last folder and title stay.
    case TPageKind::QVD:
        return {true, QString(), 0};
    default: // Transmission, the Morvane page and the relief page (page number 0)
        return {false, QStringLiteral("/Images/TRANS/"), 1};
    }
}

// An untagged image's ptype 255 exceeds any combo count, so the shutter decides: SCS 12 and up
// gives 0, 8 to 11 gives 1, 7 and below gives 2.
int TransPlateTypeOfTags(int ptype, int ItemCount, int SCS)
{
    if (ptype < ItemCount)
        return ptype;
    // TRShutterTable: type 0 at 12, type 2 at 7.
    if (SCS >= 12)
        return 0;
    if (SCS > 7)
        return 1;
    return 2;
}

int ReflPlateTypeOfTags(int ptype, int ItemCount, int SCS)
{
    if (ptype < ItemCount)
        return ptype;
    // SCS 0 and 1 give 0, 2 and 3 give 1, 4 to 6 give 2, anything higher 3.
    if (SCS < 2)
        return 0;
    if (SCS < 4)
        return 1;
    if (SCS < 7)
        return 2;
    return 3;
}

int PrintPlateTypeOfTags(int ptype, int ItemCount, int SCS)
{
    if (ptype < ItemCount)
        return ptype;
    // PrintShutterTable[1] is 2.
    return SCS > 2 ? 0 : 1;
}

bool SettingsDiffer(const TImageTags &Tags, int BuiltIn, int ItemCount, const TPlateTypeList &Custom)
{
    // Customised types store offsets from the neutral 100 and 30: BR 5 and CONT -2 expect br 105
    // and ct 28.
    if (Tags.ptype >= BuiltIn) {
        // An index past the combo or the custom list returns false, so no warning is raised.
        if (Tags.ptype >= ItemCount || Tags.ptype - BuiltIn >= int(Custom.size()))
            return false;
        const TPlatetype &c = Custom[size_t(Tags.ptype - BuiltIn)];
        return Tags.br != c.BR + 100 || Tags.ct != c.CONT + 30;
    }
    return Tags.br != 100 || Tags.ct != 30;
}

QString SettingsDifference(const TImageTags &Tags)
{
    // br 110 and ct 25 give "10/-5".
    return QString::number(Tags.br - 100) + QStringLiteral("/") + QString::number(Tags.ct - 30);
}

QString ImgInfoText(int PPI)
{
    // Micrometres per pixel are 25400 over the PPI; PPI 0 or below gives "0.0" without dividing.
    const QString size = PPI > 0 ? plat::FormatFixed(25400.0L / PPI, 2, 1) : QStringLiteral("0.0");
    return QString::number(PPI) + QStringLiteral(" ~ ") + size + QStringLiteral("µm/Pixel");
}

int ScaleOfTags(const TImageTags &Tags, double Configured)
{
    // PPI 0 marks an untagged image, so the configured scale applies.
    return Tags.PPI != 0 ? Tags.PPI : plat::RoundInt(Configured);
}

namespace {
// The recognisers test only these prefixes with startsWith, so a text with a changed prefix is no
// longer cleared.
const QString NotAnalysed = QStringLiteral("Not analysed: ");
const QString NoTags = QStringLiteral("No tags: ");
const QString NoTypeTag = QStringLiteral("No plate type tag: ");
} // namespace

QString UntaggedPlateTypeText(const QString &PlateType, bool Tagged)
{
    if (!Tagged)
        return NoTags + QStringLiteral("plate type \"") + PlateType + QStringLiteral("\" assumed from the last shutter");
    return NoTypeTag + QStringLiteral("\"") + PlateType + QStringLiteral("\" by its shutter");
}

QString NotAnalysedText(ImgTypes Needed, ImgTypes Found)
{
    // Any Needed other than colorprint is worded as the Reflection page.
    const QString page = Needed == colorprint ? QStringLiteral("4Color") : QStringLiteral("Reflection");
    if (Found == unknown)
        return NotAnalysed + QStringLiteral("no ") + page + QStringLiteral(" capture tags");
    return NotAnalysed + QStringLiteral("not a ") + page + QStringLiteral(" capture");
}

QString BlackNotReadText()
{
    return NotAnalysed + QStringLiteral("black, which the foil separation does not tell apart from the other inks");
}

QString BlackHiddenText()
{
    return NotAnalysed + QStringLiteral("black, which the dense overprint of cyan, magenta and yellow (as dark in "
                                        "every light) hides too much of");
}

QString InkHiddenText(int Ink)
{
    static const char *const names[4] = {"cyan", "magenta", "yellow", "black"};
    // Ink is clamped to 0..3, so an out-of-range index names cyan or black.
    return NotAnalysed + QString::fromLatin1(names[std::clamp(Ink, 0, 3)]) +
           QStringLiteral(", whose dots the dense overprint of the other inks hides too much of");
}

QString InkNotReadText(int Ink, bool Linear, const TBitmap &Picture, bool UseWhiteLed)
{
    if (!Linear)
        return QString();
    if (Ink == 3)
        return BlackNotReadText();
    // Passing 0 for the last shutter and gain is harmless here because only aColor is used; an
    // untagged picture gives -1, so led stays 0 and the text is empty.
    const int channel = ReadImageTags(Picture, 0, 0).aColor;
    TChannelLedPowers powers;
    powers.UseWhiteLed = UseWhiteLed;
    const int led = channel >= 0 ? ChannelLed(channel, powers, 0).Mask : 0;
    // Only a single-colour LED mask counts; any other mask returns an empty text.
    if (led == ledmask::Red || led == ledmask::Green || led == ledmask::Blue)
        return NotAnalysed + QStringLiteral("a print on foil under one LED, whose separation needs all three colours");
    return QString();
}

bool IsNotAnalysedText(const QString &Text)
{
    return Text.startsWith(NotAnalysed);
}

bool IsStoredImageNotice(const QString &Text)
{
    return IsNotAnalysedText(Text) || Text.startsWith(NoTags) || Text.startsWith(NoTypeTag);
}
