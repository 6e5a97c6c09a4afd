#include "LoadImageChain.h"

#include "Canvas.h"
#include "CaptureChains.h"
#include "MyFFT.h"
#include "Myimage_Basic.h"
#include "Myimage_Hist.h"
#include "Analyze_Drivers.h"
#include "Paths.h"
#include "PlateTables.h"

#include <utility>

namespace {

// The Offset POS plate of the Reflection table: its picture is band-filtered
// on loading, as after its capture.
constexpr int OffsetPosType = 6;

// Tolerance, channel, top level and limit of the threshold map a page starts with.
constexpr int MapTolerance = 35, MapChannel = 0, MapTopLevel = 170, MapLimit = 256;

// FFTBild := the 1024 x 1024 part of iBild from column x0.
void CutFFTPicture(TLoadImageState &st, int x0)
{
    TBitmap t(1024, 1024);
    TBitmap src(st.iBild);
    t.Canvas().CopyRect(Rect(0, 0, 1024, 1024), src.Canvas(), Rect(x0, 0, x0 + 1024, 1024));
    st.FFTBild = std::move(t);
}

std::optional<QString> SettingsWarningOf(const TImageTags &tags, int builtIn, int itemCount,
                                         const TPlateTypeList *custom)
{
    static const TPlateTypeList none{};
    if (!SettingsDiffer(tags, builtIn, itemCount, custom ? *custom : none))
        return std::nullopt;
    return SettingsDifference(tags);
}

// Reflection and QVD: the channel thresholds and the plate type from the tags.
void ReflectionTags(const TImageTags &tags, int itemCount, TLoadImageState &st, TLoadImageResult &r)
{
    st.THr = tags.THR;
    st.THg = tags.THG;
    st.Thb = tags.THB;
    if (tags.ptype < itemCount) {
        r.PlateType = tags.ptype;
        if (tags.ptype == OffsetPosType) {
            CutFFTPicture(st, 128);
            FFTBandFilter(st.FFTBild, st.FFTBild, 1024, 0, 200, 0, 0.0, true);
            r.BandFiltered = true;
        }
    } else {
        r.PlateType = ReflPlateTypeOfTags(tags.ptype, itemCount, tags.SCS);
    }
}

} // namespace

TStoredFile ReadStoredFile(const QString &FileName)
{
    TStoredFile f;
    // A PNG is read as one (a bitmap named .png is refused), at its own size.
    LoadImageFile(f.Stored, FileName);
    return f;
}

TLoadImageResult LoadStoredImage(TStoredFile File, const TLoadImageSettings &s, TLoadImageState &st,
                                 plat::Progress *Bar)
{
    TLoadImageResult r;
    const TPageKind kind = s.Kind;
    const int items = int(s.PlateTypes.size());
    r.Tags = ReadImageTags(File.Stored, st.g_scs, st.g_gain);
    const TImageTags &tags = r.Tags;

    // A PNG is taken at its own size, as a bitmap is: stretched into the
    // page picture, a 1000 x 1000 side view would read at the wrong scale.
    TBitmap &input = kind == TPageKind::DotShape ? st.ibild3D : st.iBild;
    input = std::move(File.Stored);
    // The Reflection and QVD pages capture the plate types read through the
    // spectrum window as 1024 x 1024: such a picture stays that size, as
    // widened it would carry a dark band its capture never had.
    const bool spectrumSquare = (kind == TPageKind::Reflection || kind == TPageKind::QVD) && input.Width() == 1024 &&
                                input.Height() == 1024;
    // The Dot Shape page's picture is ibild3D: the other pages' picture
    // in iBild stays as it is, for their next analysis.
    if (kind != TPageKind::DotShape && !spectrumSquare)
        st.iBild.SetSize(1280, 1024);
    st.g_scs = uint8_t(tags.SCS);
    st.g_gain = uint8_t(tags.Gain);

    int contrast = 0, darkFraction = 0;
    const int brightness = tags.gbr - 20;
    const auto scale = ScaleOfTags(tags, s.PixelPerInch);

    switch (kind) {
    case TPageKind::Reflection:
        CutFFTPicture(st, 0);
        st.rBild.Assign(st.iBild);
        r.Brightness = brightness;
        r.SettingsWarning = SettingsWarningOf(tags, ReflBuiltInCount, items, s.CustomRefl);
        r.Scale = scale;
        ReflectionTags(tags, items, st, r);
        break;
    case TPageKind::DotShape:
        st.ibild3D.SetSize(1024, 1024);
        st.rBild3D.Assign(st.ibild3D);
        r.Brightness = brightness;
        r.Scale = ScaleOfTags(tags, s.PixelPerInch3D);
        AdaptiveThreshold(st.ibild3D, MapTolerance, MapChannel, MapTopLevel, contrast, darkFraction, false, true,
                          MapLimit);
        if (tags.ptype < items)
            r.PlateType = tags.ptype;
        break;
    case TPageKind::Color4: {
        st.rBild.Assign(st.iBild);
        r.Scale = scale;
        // A channel the combo does not have leaves the choice as it is.
        int c = s.Channel;
        if (tags.aColor >= 0 && tags.aColor < s.ChannelCount)
            r.Channel = c = tags.aColor;
        r.PlateType = PrintPlateTypeOfTags(tags.ptype, items, tags.SCS);
        st.mBild.Assign(st.iBild);
        const bool ink = c >= 0 && c <= 3;
        r.InkButtons = TInkButtons{ink, ink, s.LockScreenRuling <= 1 && ink, ink || (c >= 6 && c <= 9)};
        break;
    }
    case TPageKind::Morvane:
        st.rBild.Assign(st.iBild);
        AdaptiveThreshold(st.iBild, MapTolerance, MapChannel, MapTopLevel, contrast, darkFraction, false, false,
                          MapLimit);
        r.Brightness = brightness;
        r.SettingsWarning = SettingsWarningOf(tags, TRBuiltInCount, items, s.CustomTrans);
        r.PlateType = TransPlateTypeOfTags(tags.ptype, items, tags.SCS);
        break;
    case TPageKind::QVD:
        CutFFTPicture(st, 0);
        st.rBild.Assign(st.iBild);
        r.Scale = scale;
        ReflectionTags(tags, items, st, r);
        break;
    case TPageKind::Hole: {
        st.rBild.Assign(st.iBild);
        r.Scale = scale;
        int fraction = 0;
        CalcGlobalThreshold(st.iBild, MapChannel, fraction);
        FillThresholdMap(GlobalHist.TH);
        r.PlateType = TransPlateTypeOfTags(tags.ptype, items, tags.SCS);
        AnalyseBiggestDot(st.iBild, st.rBild, Bar);
        r.HoleAnalysed = true;
        break;
    }
    case TPageKind::Transmission:
    case TPageKind::Relief: // the relief page counts as Transmission
        if (s.Histogram) {
            // Built in the first tile's record, as the tile maps keep it;
            // the threshold map below builds the tiles again.
            THist &hist = TileHists[0][0];
            CalcHist(st.iBild, hist, Rect(320, 256, 960, 736), MapChannel, MapLimit);
            int fraction = 0, dark = 0, bright = 0, spread = 0;
            TLoadHistogram h;
            h.T1 = HistThresholdSearch(hist, 255, MapTopLevel, fraction, dark, bright, spread);
            h.T2 = HistThresholdSearch(hist, h.T1, MapTopLevel, fraction, dark, bright, spread);
            h.Hist = hist;
            r.Histogram = h;
        }
        st.rBild.Assign(st.iBild);
        r.Brightness = brightness;
        r.SettingsWarning = SettingsWarningOf(tags, TRBuiltInCount, items, s.CustomTrans);
        r.Scale = scale;
        capture::TransmissionThresholds(st.iBild, s.Surface);
        r.PlateType = TransPlateTypeOfTags(tags.ptype, items, tags.SCS);
        break;
    }

    // Without a plate type tag the type came from a shutter value: say so,
    // since a film then reads as that plate type (its complement, say). A
    // page whose list lacks the chosen type (Morvane, Hole) assumed nothing.
    const int t = r.PlateType.value_or(-1);
    if (tags.ptype >= items && kind != TPageKind::DotShape && t >= 0 && t < items)
        r.Notice = UntaggedPlateTypeText(s.PlateTypes[t], tags.Tagged);
    return r;
}
