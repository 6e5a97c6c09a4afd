/*
 * Turns the result panel's state, a file name, a page kind and a clicked row into plain values
 * that the main window paints or writes: the result box's lines and rows, the save format, the
 * save dialog's setup, the box's rise above the bottom and the Dot Shape copy band. Both JPEG
 * paths encode through one shared writer helper into a memory buffer. EncodeJpeg signals failure
 * with empty bytes, while SaveJpeg raises EFCreateError and passes the buffer to plat::SaveBytes
 * only after encoding succeeded.
 */
#include "SaveImageLogic.h"

#include "SysUtils.h"
#include "AtomicFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <algorithm>

namespace saveimage {

namespace {

void Add(TResultBox &box, int y, const TBoxPair &p) { box.Lines.push_back({y, p.Label, p.Value}); }

} // namespace

// Rows step by 14 from y: the plate type at y + 2, results from y + 16 and the colour word at y +
// 116. Only the first of the shape, line-width, stain, mottle and dot branches that applies adds
// lines.
TResultBox ResultBoxLines(const TResultBoxInputs &in, int y)
{
    TResultBox box;
    if (in.PlateType.Visible)
        Add(box, y + 2, in.PlateType);
    // The first result block that shows.
    if (in.ShapePanel) {
        Add(box, y + 16, in.Alpha);
        Add(box, y + 30, in.Diameter10);
        Add(box, y + 44, in.Diameter30);
        Add(box, y + 58, in.Diameter60);
    } else if (in.LineWidth.Visible) {
        Add(box, y + 16, in.LineWidth);
    } else if (in.Stain.Visible) {
        Add(box, y + 16, in.Stain);
    } else if (in.MottlePanel) {
        Add(box, y + 16, in.Mottle);
        // Only the mottle branch can ask for the spectrum view in the corner.
        box.Spectrum = in.SpectrumShown;
    } else if (in.DotPanel) {
        Add(box, y + 16, in.DotArea);
        Add(box, y + 30, in.Ruling);
        // Each optional dot value keeps its own row whether or not it shows: with only Perimeter
        // visible it lands at y + 44 + 2 * 14 = y + 72.
        const TBoxPair *optional[] = {&in.DotSize, &in.Flaeche, &in.Perimeter, &in.EdgeFactor, &in.DotVoid};
        int row = y + 44;
        for (const TBoxPair *p : optional) {
            if (p->Visible)
                Add(box, row, *p);
            row += 14;
        }
    }
    const QString word = ColourWord(in.ColourItem);
    if (!word.isEmpty())
        box.Lines.push_back({y + 116, word, QString()});
    return box;
}

QString ColourWord(int item)
{
    static const char *const words[] = {"CYAN", "MAGENTA", "YELLOW", "BLACK", "3C", "4C", "TRANSMISSION", "W"};
    // Item -1 (hidden selector) or any item past the eight words gives an empty string, so
    // ResultBoxLines adds no colour line.
    if (item < 0 || item >= int(std::size(words)))
        return QString();
    return QString::fromLatin1(words[item]);
}

TSaveFormat SaveFormatOf(const QString &fileName)
{
    // The suffix is the text after the last dot, so "a.jpeg" and a name without an extension both
    // fall through to Bitmap.
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    if (ext == QLatin1String("JPG"))
        return TSaveFormat::Jpeg;
    if (ext == QLatin1String("PNG"))
        return TSaveFormat::Png;
    return TSaveFormat::Bitmap;
}

TLoadDialogSetup SaveDialogFor(TPageKind kind)
{
    switch (kind) {
    case TPageKind::Transmission:
    case TPageKind::Reflection:
    case TPageKind::DotShape:
    case TPageKind::Color4:
        return LoadDialogFor(kind);
    case TPageKind::Hole:
        return {false, LoadDialogFor(kind).Folder, 1};
    default:
        // Keep true: the dialog's last folder and title stay.
        return {true, QString(), 0};
    }
}

// Pages 0 to 2 rise 120 rows, every other page 136.
int SavedBoxRise(int page) { return page <= 2 ? 120 : 136; }

int CopiedBoxRise(int page) { return page == 3 || page == 4 ? 136 : 120; }

TRect DotShapeBand(int width, int height, int clickedY, int zoom, bool undercut)
{
    // Worked case: zoom 1, undercut shown, height 1000, clickedY 100 gives e 2, rows 600 and above
    // 140, so top clamps from -40 up to 0; the band's top is then at most height - rows.
    const int e = std::clamp(zoom, 0, 2) + 1;
    const int rows = std::min(300 * e, height);
    const int above = (50 + (undercut ? 20 : 0)) * e;
    const int top = std::clamp(clickedY - above, 0, std::max(0, height - rows));
    return Rect(0, top, std::max(0, width - 1), top + rows);
}

namespace {

bool WriteJpeg(const TBitmap &picture, QIODevice *device, QString &error)
{
    QImageWriter writer(device, "jpeg");
    writer.setQuality(JpegQuality);
    writer.setOptimizedWrite(true);
    // The empty check comes first so the error names the empty picture instead of a writer
    // message.
    if (picture.Empty() || !writer.write(picture.Image())) {
        error = picture.Empty() ? QStringLiteral("The image is empty.") : writer.errorString();
        return false;
    }
    return true;
}

} // namespace

QByteArray EncodeJpeg(const TBitmap &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    // The error text is dropped here; an empty array is the only sign of failure.
    if (!WriteJpeg(picture, &buffer, error))
        return QByteArray();
    return bytes;
}

void SaveJpeg(const TBitmap &picture, const QString &fileName)
{
    // Encoded in memory first, then stored whole or not at all.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!WriteJpeg(picture, &buffer, error))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, error));
    // Reached only with a fully encoded buffer, so a failed encode never touches the file.
    plat::SaveBytes(fileName, bytes);
}

} // namespace saveimage
