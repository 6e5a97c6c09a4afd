/*
 * Helpers for the offset print pages: naming and checking patch image files, scanning a patch
 * folder, building spreadsheet records for batch exports, formatting measured values as text,
 * cutting an image row into labelled stretches, and reading a spectrum peak near a clicked point.
 * The functions share no state. Their common rule is the patch file name layout, a letter, a
 * channel digit, a three-digit index and the base name, which PatchFileName writes and
 * PatchIndexOf, ChannelOfEntry and ScanPatchFolder read back.
 */
#include "OffsetLogic.h"

#include "Paths.h"
#include "Runtime.h"
#include "XLSDateiUnit.h"
#include "mymath.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace offset {

QChar PatchLetter(int kind)
{
    static const char letters[3] = {'S', 'T', 'L'};
    // Out-of-range kinds are clamped, so -1 gives 'S' and 5 gives 'L'.
    return QChar::fromLatin1(letters[std::clamp(kind, 0, 2)]);
}

bool ValidBaseName(const QString &name)
{
    // More than four characters are required, so ".bmp" alone is refused; the extension's case is
    // ignored.
    if (name.size() <= 4 || !name.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive) || !plat::IsPlainName(name))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString BaseNameRefusal(const QString &name)
{
    return QStringLiteral("\"%1\" is not a valid file name.\nPlease enter a file name ending in \".bmp\", "
                          "without a folder.")
        .arg(name);
}

QString EdgeNothingReadText(const QString &tintChosen)
{
    if (tintChosen.isEmpty())
        return QStringLiteral("No tint percentage patch is chosen: the picture shown was analysed, and no step of "
                              "the sweep read a dot area.\nChoose a patch in the list \"Tint percentage patches\".");
    return QStringLiteral("No step of the sweep read a dot area on the tint percentage patch \"%1\".").arg(tintChosen);
}

QString PatchFileName(int kind, int channel, int index, const QString &baseName)
{
    // Kind 1, channel 2, index 7 and "plate.bmp" give "T2007plate.bmp".
    return PatchLetter(kind) + QString::number(channel) + QStringLiteral("%1").arg(index, 3, 10, QLatin1Char('0')) +
           baseName;
}

QString InFolder(const QString &folder, const QString &name)
{
    return plat::JoinPath(folder, name);
}

int PatchIndexOf(const QString &name)
{
    if (name.size() < 5)
        return -1;
    // Characters 2..4 hold the index: "T2007plate.bmp" gives 7.
    const QString digits = name.mid(2, 3);
    if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return -1;
    return digits.toInt();
}

int ChannelOfEntry(const QString &name, int Current)
{
    // Only the digits 0..2 in second place count as a channel; anything else keeps Current.
    if (name.size() < 2 || name[1] < u'0' || name[1] > u'2')
        return Current;
    return name[1].unicode() - u'0';
}

TPatchFolder ScanPatchFolder(const QString &folder, int StartIndex)
{
    TPatchFolder f;
    f.NextIndex = StartIndex;
    QDir dir(folder);
    const QStringList names = dir.entryList(QStringList{QStringLiteral("*.bmp")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        // Each name is checked again against the mask after the directory filter.
        if (!plat::MatchesMask(name, QStringLiteral("*.bmp")))
            continue;
        switch (name[0].unicode()) {
        case u'S': f.Solid << name; break;
        case u'T': f.Tint << name; break;
        case u'L': f.Line << name; break;
        default: break;
        }
        // Names of any first letter count toward the next index; a name without digits gives -1
        // and never raises it.
        const int n = PatchIndexOf(name);
        if (n >= f.NextIndex)
            f.NextIndex = n + 1;
    }
    return f;
}

QString BatchFileName(const QString &folder, QChar letter, const QString &baseName)
{
    // The last four characters, the extension, are replaced: 'D' and "plate.bmp" give
    // "Dplate.xls".
    return InFolder(folder, letter + baseName.left(std::max<qsizetype>(0, baseName.size() - 4)) +
                                QStringLiteral(".xls"));
}

QByteArray LabelRecord(int ARow, int ACol, const QString &Text)
{
    // Empty text produces no record at all.
    if (Text.isEmpty())
        return {};
    return MakeXlsLabelHeader(ARow, ACol, Text) + XlsLabelBytes(Text);
}

QByteArray BatchHeader(const QStringList &cells, bool decorated)
{
    QByteArray out = MakeXlsBof();
    const auto text = [decorated](const QString &t) { return decorated ? MakeXlsLabelText(t) : t; };
    out += LabelRecord(0, 0, text(QStringLiteral("Imagefile")));
    for (int c = 0; c < cells.size(); ++c)
        if (!cells[c].isEmpty())
            out += LabelRecord(0, c + 1, text(cells[c]));
    return out;
}

QByteArray GridBlock(int FirstRow, int ColCount, int RowCount, const TCellFn &Cell, const QString &EntryName)
{
    QByteArray out;
    // Cell row 0 is never asked for; Cell row r is written to sheet row FirstRow + r - 1.
    for (int r = 1; r < RowCount; ++r) {
        const int row = FirstRow + r - 1;
        for (int c = 0; c < ColCount; ++c) {
            const QString t = Cell(c, r);
            if (t.isEmpty())
                continue;
            const TXlsCell cell = XlsCellFromText(t);
            // Text that parses as a number is written as a number record, anything else as a
            // label.
            out += cell.IsNumber ? MakeXlsNumber(row, c + 1, cell.Value) : LabelRecord(row, c + 1, cell.Text);
        }
        out += LabelRecord(FirstRow, 0, EntryName);
    }
    return out;
}

int NextBlockRow(int FirstRow, int RowCount, int Step)
{
    // A block fills rows FirstRow .. FirstRow + RowCount - 2, so the next one starts right after
    // it or Step rows on, whichever is later. FirstRow 1, RowCount 5, Step 10 gives 11.
    return std::max(FirstRow + Step, FirstRow + RowCount - 1);
}

QByteArray MottleRow(int i, const QString &EntryName, const std::vector<double> &values)
{
    QByteArray out = LabelRecord(i + 1, 0, MakeXlsLabelText(EntryName));
    for (size_t k = 0; k < values.size(); ++k)
        out += MakeXlsNumber(i + 1, int(k) + 1, values[k]);
    return out;
}

QString MottleText(double mottle)
{
    return QStringLiteral("M: ") + plat::FormatFixed(mottle, 3, 2);
}

QString LineWidthText(double w, int Units, double ppi)
{
    // w is in pixels: 10 pixels at 2540 ppi give "3.9mil ", or 100.0µm in the other branch.
    if (Units == 1)
        return plat::FormatFixed(w * 1000.0 / ppi, 3, 1) + QStringLiteral("mil ");
    return plat::FormatFixed(w * 25400.0 / ppi, 3, 1) + QStringLiteral("µm");
}

QString RatioText(double ratio)
{
    return plat::FormatFixed(ratio * 100.0, 3, 1);
}

QString DeviationText(double deviation, double ppi)
{
    // The deviation is doubled: 1 pixel at 2540 ppi gives "20.0µm".
    return plat::FormatFixed(2.0 * deviation * 25400.0 / ppi, 3, 1) + QStringLiteral("µm");
}

QString WidthUnit(int Units)
{
    return Units == 1 ? QStringLiteral("mil") : QStringLiteral("µm");
}

int SweepRadius(double diameter, int Units)
{
    // A diameter in mil is converted to µm first: 4 mil gives 101.6, halved to 50.8 and rounded to
    // 51.
    const double d = Units == 1 ? diameter * 25.4 : diameter;
    return plat::RoundInt(d / 2.0);
}

int CircleGrey(int j)
{
    // Each step darkens by 25; from j = 11 on the result is 0.
    return std::max(0, 255 - 25 * j);
}

double ScreenPeriodPixels(double ppi, double ruling, int Units)
{
    if (ruling <= 0)
        return -1;
    // Ppi 2540 with ruling 60 gives 16.7 pixels for Units 0; any other Units gives ppi / ruling. A
    // ruling of zero or less gives -1.
    return Units == 0 ? ppi * 10.0 / (ruling * 25.4) : ppi * 10.0 / (ruling * 10.0);
}

int RaisedThreshold(int threshold)
{
    // Twenty per cent higher, capped at 255: 200 gives 240, 220 gives 255.
    return std::min(255, plat::RoundInt(threshold * 1.2L));
}

std::vector<TStretch> CutRow(const std::function<int(int)> &Label, const std::function<bool(int)> &Dark,
                             std::vector<int> *Boundaries)
{
    std::vector<TStretch> out;
    int b = 0, x = 1;
    int id = Label(1);
    do {
        int dark = 0, bright = 0;
        // A stretch goes on while any of the next three columns carries its label, so gaps of up
        // to two columns do not split it.
        while (x < 1270 && (Label(x) == id || Label(x + 1) == id || Label(x + 2) == id)) {
            if (Dark(x))
                ++dark;
            else
                ++bright;
            ++x;
        }
        // The first stretch, which starts at column 1, and a stretch running into column 1270 are
        // not returned.
        if (b > 0 && x < 1270)
            out.push_back({b, x, (x + b) / 2, dark, bright});
        b = x;
        // The two columns after a stretch are skipped before the next label is read.
        x += 2;
        id = Label(x);
        if (Boundaries && b < 1280)
            Boundaries->push_back(b);
    } while (x < 1270);
    return out;
}

TSpectrumPick ReadSpectrum(const TFFTBuffer &Buffer, int X, int Y, double ppi)
{
    TSpectrumPick p;
    // Signed frequencies: the view shows negative ones left of and above its
    // centre, and the buffer keeps them at the far end of each row and column.
    const int u = ViewFrequency(X), v = ViewFrequency(Y);
    p.U = u;
    p.V = v;
    // The 5 x 5 neighbourhood of the clicked frequency is searched for the largest magnitude; on
    // ties the first one found stays.
    for (int dv = -2; dv <= 2; ++dv)
        for (int du = -2; du <= 2; ++du) {
            const TFFTComplex &e = Buffer[BufferIndex(v + dv)][BufferIndex(u + du)];
            const double a = std::sqrt(e.re * e.re + e.im * e.im);
            if (a > p.Amplitude) {
                p.Amplitude = a;
                p.U = u + du;
                p.V = v + dv;
            }
        }
    p.AmplitudeText = QStringLiteral("A: ") + plat::FormatFixed(p.Amplitude, 5, 2);
    const double rho = std::sqrt(double(p.U) * p.U + double(p.V) * p.V);
    // At zero frequency there is no period, and the orientation text is left unset.
    if (rho == 0) {
        p.PeriodText = QStringLiteral("P: --");
        return p;
    }
    p.HasPeriod = true;
    // The period is FFTMaxSize / rho pixels, converted to µm at ppi.
    p.PeriodText = QStringLiteral("P: ") + plat::FormatFixed(FFTMaxSize / rho * 25400.0 / ppi, 3, 1) +
                   QStringLiteral("µm");
    // The angle is taken from the clicked point about the view's centre, not from the peak found,
    // and wrapped into 0..360.
    double o = 360.0 - ScaledAngleDeg(TPoint{X, Y}, TPoint{200, 200}, 1);
    if (o < 0)
        o += 360;
    if (o > 360)
        o -= 360;
    p.OrientationText = QStringLiteral("O: ") + plat::FormatFixed(o, 3, 1) + QStringLiteral("°");
    return p;
}

QString ExportName(const QString &dateTime, int page)
{
    QString s = dateTime;
    // Separator characters become '_' so that the text can be used as a file name: "a.b:c" gives
    // "a_b_c"; spaces are kept.
    for (QChar &c : s)
        if (c == u'.' || c == u'/' || c == u':' || c == u'\\' || c == u'_')
            c = u'_';
    if (page == 2)
        return QStringLiteral("DOT_") + s;
    if (page == 3)
        return QStringLiteral("LINE_") + s;
    return s;
}

} // namespace offset
