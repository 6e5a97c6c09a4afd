// One measurement of the main window on the page: the picture of a measuring
// page, its plate type, one row per ticked result item and the extras of the
// mottle measurement and the Dot Shape page. Both builders read the main
// window's controls as they are on screen.
#include "PrintFrm.h"

#include "Controls.h"
#include "DotShapeLogic.h"
#include "Language.h"
#include "Paths.h"
#include "PrintFrm_Canvas.h"
#include "ResultTexts.h"
#include "Settings.h"
#include "main.h"
#include "main_Peers.h"
#include "reports_Kit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <array>
#include <cmath>

namespace {

// A missing label prints as an empty text.
QString text(const QLabel *l)
{
    return l ? l->text() : QString();
}

bool shown(const QWidget *w)
{
    // isHidden checks only the widget's own flag, so a control counts as shown even while the main
    // window is not on screen.
    return w && !w->isHidden();
}

// The picture of print item 0..3, null when none of them is ticked.
const TBitmap *pagePicture(const TFrmPrint &f, int &item)
{
    // Same order as print items 0..3, so the loop index is the item number.
    const TBitmap *pictures[4] = {&FrmMain->ImgTransPicture, &FrmMain->ImgReflPicture, &FrmMain->ImgshapePicture,
                                  &FrmMain->Img4ColorPicture};
    for (item = 0; item < 4; ++item)
        if (f.ItemTicked(item))
            return pictures[item];
    // -1 tells the builders that no picture item, and so no plate type line, applies.
    item = -1;
    return nullptr;
}

QString plateTypeText(int item)
{
    // The Dot Shape page has its own plate type choice; the other pages share the transmission
    // one. A missing combo gives an empty text.
    if (item == piShapeImage)
        return FrmMain->PlateType3DCombo ? FrmMain->PlateType3DCombo->currentText() : QString();
    return FrmMain->PlateTypeTrans ? FrmMain->PlateTypeTrans->currentText() : QString();
}

// The FM measuring frame, a size in the length unit of the units choice.
QString fmFrameText()
{
    return FMFrameText(FMX, FMY, FrmMain->Units);
}

QString fmCaption()
{
    const int s = LangSection(QStringLiteral("FRMSETTINGS"));
    // Without the FRMSETTINGS section the caption is empty.
    return s >= 0 ? LangText(s + 2) : QString();
}

// Line i of the result statistics (maximum 2, minimum 3); empty while that
// window or its text is not there.
QString resStatLine(int i)
{
    if (!FrmResStat || !FrmResStat->Memo1)
        return QString();
    const TMemoLines &lines = FrmResStat->Memo1->Lines;
    // A memo with fewer lines gives an empty text for the missing line.
    return i < lines.Count() ? lines[i] : QString();
}

// The 3-D reference file the Dot Shape page names, empty when there is none
// or its name would leave the reference folder.
QString refFile()
{
    if (!FrmMain->IndexRefList)
        return QString();
    const QString name = FrmMain->IndexRefList->currentText();
    // The name is checked before any path is built from it.
    if (name.isEmpty() || !dotshape::ValidRefName(name))
        return QString();
    const QString file = plat::FindFileCaseless(dotshape::RefPath(FrmMain->HomeDir, name));
    // Empty when the file is not found, so the builders skip the reference picture.
    return FileExists(file) ? file : QString();
}

// The verdict of the Dot Shape page (it shows one icon at most): the icon
// index, -1 when no verdict is shown (an index without a reference).
int shapeVerdict()
{
    // Checked in the order Fail, Warning, OK; the index selects the icon in ImageList1.
    if (shown(FrmMain->Index3DFail))
        return 0;
    if (shown(FrmMain->Index3DWarning))
        return 1;
    if (shown(FrmMain->Index3DOK))
        return 2;
    return -1;
}

// The result items of one row each, label and value, from surface to dot void.
struct TResultRow {
    int item;
    const QLabel *label, *value;
};
std::array<TResultRow, 6> plainRows(const TFrmMain &m)
{
    return {{{piSurface, m.Flaechelabel, m.ResFlaeche},
             {piPerimeter, m.DotPerimeterLabel, m.ResPerimeter},
             {piEdgeFactor, m.EdgeFactorLabel, m.ResEdgeFactor},
             {piLineWidth, m.LineWidthLabel, m.ResLineWidth},
             {piStain, m.StainLabel, m.StainRes},
             {piDotVoid, m.DotVoidLabel, m.DotVoidRes}}};
}

int heightFor(const QImage &img, int width)
{
    // Height keeping the picture's aspect at the given width: 1280 x 1024 at width 400 gives 320;
    // a zero-width image gives 0.
    return img.width() > 0 ? int(std::nearbyint(img.height() * double(width) / img.width())) : 0;
}

} // namespace

void TFrmPrint::EinzelnPDF(TPDFDocument &HPDF, TBitmap &abmp)
{
    if (!FrmMain)
        return;
    TFrmMain &m = *FrmMain;
    int item = -1;
    // The picture goes at (24, 110), 400 wide; PDF y grows downwards here, so later rows use
    // larger y.
    if (const TBitmap *pic = pagePicture(*this, item); pic && !pic->Empty()) {
        abmp.Assign(*pic);
        HPDF.ShowImage(HPDF.AddImage(abmp.Image()), 24, 110, 400, heightFor(abmp.Image(), 400));
    }
    HPDF.SetFont(PDFFontName, fsBold, 9);
    HPDF.SetRGBColor(Qt::black);

    // row adds 10 before writing, so rows start at 460, or at 520 under the Dot Shape page's plate
    // type.
    double y = 450;
    if (item == piShapeImage) {
        HPDF.UnicodeTextOut(24, 510, plateTypeText(item));
        y = 510;
    } else if (item >= 0) {
        HPDF.UnicodeTextOut(24, 450, plateTypeText(item));
    }
    // Label at x 24, value at x 224, each row 10 below the one before.
    auto row = [&](const QString &label, const QString &value) {
        y += 10;
        HPDF.UnicodeTextOut(24, y, label);
        HPDF.UnicodeTextOut(224, y, value);
    };

    if (ItemTicked(piDotArea)) {
        row(text(m.DotAreaLabel), text(m.DotAreaResult));
        // With LockScreenRuling 2 the FM measuring frame follows as a row of its own.
        if (m.LockScreenRuling == 2)
            row(fmCaption(), fmFrameText());
    }
    if (ItemTicked(piScreenRuling))
        row(text(m.ScreenRulingLabel), text(m.LcmResult));
    if (ItemTicked(piDotSize)) {
        row(text(m.DotSizeLabel), text(m.ResDotSize));
        HPDF.UnicodeTextOut(300, y, resStatLine(2));
        y += 10;
        HPDF.UnicodeTextOut(300, y, resStatLine(3));
    }
    for (const TResultRow &r : plainRows(m))
        if (ItemTicked(r.item))
            row(text(r.label), text(r.value));
    if (ItemTicked(piMottle)) {
        // The mottle picture sits right of the main picture, 120 wide, with its period text at y
        // 230.
        if (shown(m.MottleImg) && !m.MottleImgPicture.Empty()) {
            const QImage &pic = m.MottleImgPicture.Image();
            HPDF.ShowImage(HPDF.AddImage(pic), 430, 110, 120, heightFor(pic, 120));
            HPDF.UnicodeTextOut(430, 230, text(m.Periode));
        }
        row(text(m.MottleLabel), text(m.MottleRes));
        if (shown(m.MottleDensLabel))
            row(text(m.MottleDensLabel), text(m.MottleDensRes));
        if (shown(m.MottleHueLabel))
            row(text(m.MottleHueLabel), text(m.MottleHueRes));
        // Only the distance label is printed, with no value, and only when the eye result box is
        // ticked.
        if (m.ShowEyeRes && m.ShowEyeRes->isChecked()) {
            y += 10;
            HPDF.UnicodeTextOut(24, y, text(m.DistanceLabel));
        }
    }
    if (ItemTicked(piSlur))
        row(text(m.SlurFaktorLabel), text(m.SlurFaktorRes));

    // Everything below belongs to the Dot Shape picture item.
    if (!ItemTicked(piShapeImage))
        return;
    if (shown(m.QuerSchnImg) && !m.QuerSchnImgPicture.Empty()) {
        const QImage &pic = m.QuerSchnImgPicture.Image();
        HPDF.ShowImage(HPDF.AddImage(pic), 430, 110, 150, heightFor(pic, 150));
    }
    if (const QString ref = refFile(); !ref.isEmpty()) {
        TBitmap r;
        r.LoadFromFile(ref);
        // The reference picture goes at y 280, below the cross-section picture.
        HPDF.ShowImage(HPDF.AddImage(r.Image()), 430, 280, 150, heightFor(r.Image(), 150));
    }
    if (ItemTicked(piDotStructure)) {
        // The table starts 20 below the rows; its four lines use r + 10 to r + 40 without moving
        // y, as nothing follows them.
        const double r = y + 20;
        HPDF.UnicodeTextOut(224, r, QStringLiteral("REF"));
        HPDF.UnicodeTextOut(324, r, QStringLiteral("ACT"));
        if (const int verdict = shapeVerdict(); verdict >= 0) {
            // abmp serves again as a 64 x 64 bitmap for the verdict icon, drawn level with the
            // REF/ACT heading.
            abmp.SetSize(64, 64);
            abmp.Image().fill(Qt::white);
            abmp.SetImage(ImageList1[verdict]);
            HPDF.ShowImage(HPDF.AddImage(abmp.Image()), 430, r, 64, 64);
        }
        const QLabel *rows[4][3] = {{m.Alpha3D, m.DI1Label, m.ResAlpha3D},
                                    {m.Diameter10, m.DI2Label, m.ResDiameter10},
                                    {m.Diameter30, m.DI3Label, m.ResDiameter30},
                                    {m.Diameter60, m.DI4Label, m.ResDiameter60}};
        for (int i = 0; i < 4; ++i) {
            const double ry = r + 10 * (i + 1);
            HPDF.UnicodeTextOut(24, ry, text(rows[i][0]));
            HPDF.UnicodeTextOut(224, ry, text(rows[i][1]));
            HPDF.UnicodeTextOut(324, ry, text(rows[i][2]));
        }
    } else {
        // The page has no captions of its own beside these three values.
        row(QString(), text(m.DiamText));
        row(QString(), text(m.HeightText));
        row(QString(), text(m.AngleText));
    }
}

void TFrmPrint::Einzelausgabe(TPrintCanvas &Ziel, int ImgWidth, int ImgHeight)
{
    if (!FrmMain)
        return;
    TFrmMain &m = *FrmMain;
    int item = -1;
    if (const TBitmap *pic = pagePicture(*this, item); pic && !pic->Empty())
        PrintBmp(Ziel, TRect{250, -400, 250 + ImgWidth, -400 - ImgHeight}, pic->Image());
    Ziel.SetFont(QStringLiteral("Arial"), 50);
    Ziel.SetRightAligned(false);
    // Plate type 10 mm below the picture's bottom edge.
    if (item >= 0)
        Ziel.TextOut(250, -ImgHeight - 500, plateTypeText(item));

    // Rows start 6 mm lower still; row writes the label at 250 and the value at 750, then steps
    // down 60 units.
    int y = -ImgHeight - 560;
    auto row = [&](const QString &label, const QString &value) {
        Ziel.TextOut(250, y, label);
        Ziel.TextOut(750, y, value);
        y -= 60;
    };
    // The 40 mm square below the right end of the main picture.
    const TRect square{ImgWidth - 150, -ImgHeight - 420, ImgWidth + 250, -ImgHeight - 820};

    if (ItemTicked(piDotArea)) {
        row(text(m.DotAreaLabel), text(m.DotAreaResult));
        if (m.LockScreenRuling == 2) {
            const int s = LangSection(QStringLiteral("FRMSETTINGS"));
            // Caption and frame size joined by a colon; without the language section the settings
            // window's label is printed instead, or the bare frame text when that window is
            // missing.
            const QString fm = s >= 0 ? LangText(s + 2) + QLatin1Char(':') + fmFrameText()
                                      : (FrmSettings ? text(FrmSettings->FMSizeLabel) : fmFrameText());
            Ziel.TextOut(250, y, fm);
            y -= 60;
        }
    }
    if (ItemTicked(piScreenRuling))
        row(text(m.ScreenRulingLabel), text(m.LcmResult));
    if (ItemTicked(piDotSize)) {
        Ziel.TextOut(250, y, text(m.DotSizeLabel));
        Ziel.TextOut(750, y, text(m.ResDotSize));
        Ziel.TextOut(950, y, resStatLine(2));
        Ziel.TextOut(950, y - 60, resStatLine(3));
        y -= 120;
    }
    for (const TResultRow &r : plainRows(m))
        if (ItemTicked(r.item))
            row(text(r.label), text(r.value));
    if (ItemTicked(piMottle)) {
        // The mottle picture fills the square; only the mottle row follows, without the density,
        // hue and distance rows of the PDF.
        if (shown(m.MottleImg))
            PrintBmp(Ziel, square, m.MottleImgPicture.Image());
        row(text(m.MottleLabel), text(m.MottleRes));
    }
    if (ItemTicked(piSlur))
        row(text(m.SlurFaktorLabel), text(m.SlurFaktorRes));

    if (!ItemTicked(piShapeImage))
        return;
    // A 3.5 mm font for the Dot Shape rows, which lie 40 units apart.
    Ziel.SetFontHeight(35);
    PrintBmp(Ziel, square, m.QuerSchnImgPicture.Image());
    if (ItemTicked(piDotStructure)) {
        const QLabel *rows[4][2] = {{m.Alpha3D, m.ResAlpha3D},
                                    {m.Diameter10, m.ResDiameter10},
                                    {m.Diameter30, m.ResDiameter30},
                                    {m.Diameter60, m.ResDiameter60}};
        for (int i = 0; i < 4; ++i) {
            Ziel.TextOut(250, y - 40 * i, text(rows[i][0]));
            Ziel.TextOut(750, y - 40 * i, text(rows[i][1]));
        }
        // Four rows at y to y - 120; the next line, at y - 180, comes 60 below the last row, as
        // with the three rows of the other branch.
        y -= 180;
    } else {
        const QLabel *values[3] = {m.DiamText, m.HeightText, m.AngleText};
        for (int i = 0; i < 3; ++i)
            Ziel.TextOut(750, y - 40 * i, text(values[i]));
        y -= 140;
    }
    const int verdict = shapeVerdict();
    // Without a verdict icon the reference picture is not printed either.
    if (verdict < 0)
        return;
    // The icon fills a 10 mm square at the left, under the rows.
    PrintBmp(Ziel, TRect{250, y, 350, y - 100}, ImageList1[verdict]);
    if (const QString ref = refFile(); !ref.isEmpty()) {
        TBitmap r;
        r.LoadFromFile(ref);
        // The reference picture takes a second 40 mm square, 2 mm below the first one.
        PrintBmp(Ziel, TRect{ImgWidth - 150, -ImgHeight - 840, ImgWidth + 250, -ImgHeight - 1240}, r.Image());
    }
}
