#include "XlsWorkbook.h"

#include "CompoundFile.h"
#include "SysUtils.h"
#include "TextFiles.h"
#include "XLSDateiUnit.h"

#include <QFileInfo>
#include <QtEndian>

#include <array>

namespace {

// The colours of palette entries 8 to 63 that readers assume when a workbook
// brings no palette of its own.
constexpr std::array<QRgb, 56> DefaultPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000, 0x000080,
    0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080,
    0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, 0x00CCFF,
    0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, 0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00,
    0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399,
    0x333333,
};
constexpr int FirstPaletteIndex = 8;
// The colour indices that stand for the system's window text and background.
constexpr int SystemText = 0x40, SystemBackground = 0x41;
// The style formats before the default cell format, as readers expect them.
constexpr int StyleXFs = XlsDefaultXF;
// Workbook streams shorter than this would live in the container's small
// blocks; Excel's own workbooks never do, so the stream is padded with zeros
// after the last EOF, which every reader ignores.
constexpr qsizetype MinStreamSize = 4096;
// The largest record body BIFF8 allows.
constexpr qsizetype MaxRecordBody = 8224;

struct Bytes {
    QByteArray b;
    Bytes &u8(int v)
    {
        b.append(char(v & 0xFF));
        return *this;
    }
    Bytes &u16(int v)
    {
        char x[2];
        qToLittleEndian<quint16>(quint16(v), x);
        b.append(x, 2);
        return *this;
    }
    Bytes &u32(quint32 v)
    {
        char x[4];
        qToLittleEndian<quint32>(v, x);
        b.append(x, 4);
        return *this;
    }
    // A string with an 8-bit character count, in 16-bit characters.
    Bytes &text8(const QString &s)
    {
        u8(int(s.size())).u8(0x01);
        QByteArray chars(s.size() * 2, Qt::Uninitialized);
        qToLittleEndian<quint16>(s.utf16(), s.size(), chars.data());
        b += chars;
        return *this;
    }
};

QByteArray Record(int type, const Bytes &body)
{
    Q_ASSERT(body.b.size() <= MaxRecordBody);
    Bytes r;
    r.u16(type).u16(int(body.b.size()));
    return r.b + body.b;
}

[[noreturn]] void Incomplete()
{
    throw EInOutError(QStringLiteral("The spreadsheet's records are incomplete."));
}

// The worksheet's cell records as the builders composed them, between their
// BOF and EOF, and the range of cells they cover.
struct SheetCells {
    QByteArray records;
    int firstRow = 0, lastRow = -1, firstCol = 0, lastCol = -1;
};

SheetCells ReadSheet(const QByteArray &sheet)
{
    const auto u16 = [&sheet](qsizetype at) { return int(qFromLittleEndian<quint16>(sheet.constData() + at)); };
    SheetCells s;
    qsizetype at = 0;
    bool first = true;
    for (;;) {
        if (at + 4 > sheet.size())
            Incomplete();
        const int type = u16(at), length = u16(at + 2);
        const qsizetype next = at + 4 + length;
        if (next > sheet.size())
            Incomplete();
        if (first) {
            if (type != 0x0809)
                Incomplete();
            first = false;
        } else if (type == 0x000A) {
            if (next != sheet.size())
                Incomplete();
            return s;
        } else {
            if ((type == 0x0203 || type == 0x0204) && length >= 6) {
                const int row = u16(at + 4), col = u16(at + 6);
                // A worksheet has 256 columns; a cell beyond them would be
                // lost or refuse the whole file in a spreadsheet program.
                if (col > 0xFF)
                    throw ERangeError::Failed("column within the worksheet's 256");
                if (s.lastRow < 0) {
                    s.firstRow = s.lastRow = row;
                    s.firstCol = s.lastCol = col;
                } else {
                    s.firstRow = std::min(s.firstRow, row);
                    s.lastRow = std::max(s.lastRow, row);
                    s.firstCol = std::min(s.firstCol, col);
                    s.lastCol = std::max(s.lastCol, col);
                }
            }
            s.records.append(sheet.constData() + at, next - at);
        }
        at = next;
    }
}

QByteArray Font()
{
    Bytes f;
    f.u16(200);    // 10 pt, in twentieths of a point
    f.u16(0);      // no italic, strike-out or outline
    f.u16(0x7FFF); // the window's text colour
    f.u16(400);    // normal weight
    f.u16(0);      // no super- or subscript
    f.u8(0);       // no underline
    f.u8(0);       // family
    f.u8(0);       // character set
    f.u8(0);
    f.text8(QStringLiteral("Arial"));
    return Record(0x0031, f);
}

// A cell format: font 0, number format General, bottom aligned; PatternIndex
// > 0 fills the cell with that palette colour.
QByteArray Xf(bool style, int usedAttributes, int patternIndex)
{
    Bytes x;
    x.u16(0).u16(0);
    x.u16(style ? 0xFFF5 : 0x0001); // locked; a style, or a cell of the Normal style
    x.u8(0x20).u8(0).u8(0);
    x.u8(usedAttributes);
    x.u32(0); // no borders
    x.u32(patternIndex > 0 ? 0x04000000u : 0u);
    x.u16((patternIndex > 0 ? patternIndex : SystemText) | SystemBackground << 7);
    return Record(0x00E0, x);
}

int Distance(QRgb a, QRgb b)
{
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

} // namespace

QString XlsSheetName(const QString &Name, const QString &FileName)
{
    const auto fit = [](QString s) {
        for (QChar &c : s)
            if (c.unicode() < 0x20 || QStringView(u"[]:*?/\\").contains(c))
                c = u'_';
        s = s.left(31);
        // A sheet name neither begins nor ends with an apostrophe.
        while (s.startsWith(u'\''))
            s.remove(0, 1);
        while (s.endsWith(u'\''))
            s.chop(1);
        return s;
    };
    QString n = fit(Name);
    if (n.isEmpty())
        n = fit(QFileInfo(FileName).completeBaseName());
    return n.isEmpty() ? QStringLiteral("Sheet1") : n;
}

int TXlsWorkbook::FillXF(const QColor &Colour)
{
    if (!Colour.isValid())
        return XlsDefaultXF;
    const QRgb rgb = Colour.rgb() & 0xFFFFFF;
    if (rgb == 0xFFFFFF)
        return XlsDefaultXF;
    for (size_t i = 0; i < fills_.size(); ++i)
        if (fills_[i] == rgb)
            return XlsDefaultXF + 1 + int(i);
    if (fills_.size() < DefaultPalette.size()) {
        fills_.push_back(rgb);
        return XlsDefaultXF + int(fills_.size());
    }
    // The palette is full: the nearest colour it holds.
    size_t best = 0;
    for (size_t i = 1; i < fills_.size(); ++i)
        if (Distance(fills_[i], rgb) < Distance(fills_[best], rgb))
            best = i;
    return XlsDefaultXF + 1 + int(best);
}

QByteArray TXlsWorkbook::StreamBytes(const QByteArray &Sheet, const QString &FileName) const
{
    const SheetCells cells = ReadSheet(Sheet);

    // The palette: each fill colour at an entry of the same colour, else in
    // an entry of its own from the last one down (FillXF keeps to as many
    // colours as there are entries).
    std::array<QRgb, 56> palette = DefaultPalette;
    std::array<bool, 56> taken{};
    std::vector<int> entry(fills_.size(), -1);
    for (size_t i = 0; i < fills_.size(); ++i)
        for (size_t j = 0; j < palette.size() && entry[i] < 0; ++j)
            if (palette[j] == fills_[i] && !taken[j]) {
                entry[i] = int(j);
                taken[j] = true;
            }
    int freeSlot = int(palette.size()) - 1;
    for (size_t i = 0; i < fills_.size(); ++i) {
        if (entry[i] >= 0)
            continue;
        while (taken[freeSlot])
            --freeSlot;
        palette[freeSlot] = fills_[i];
        taken[freeSlot] = true;
        entry[i] = freeSlot;
    }

    QByteArray globals = MakeXlsBof();
    globals[6] = 0x05; // the workbook globals
    globals += Record(0x0042, Bytes().u16(1200)); // code page: UTF-16
    Bytes window;
    window.u16(0).u16(0).u16(16000).u16(9000).u16(0x0038).u16(0).u16(0).u16(1).u16(600);
    globals += Record(0x003D, window);
    globals += Record(0x0022, Bytes().u16(0)); // dates count from 1900
    // Font index 4 is never used in this format: five records stand for
    // fonts 0 to 3 and 5, as Excel writes them.
    for (int i = 0; i < 5; ++i)
        globals += Font();
    globals += Xf(true, 0x00, 0); // the Normal style
    for (int i = 1; i < StyleXFs; ++i)
        globals += Xf(true, 0xF4, 0);
    globals += Xf(false, 0x00, 0); // XlsDefaultXF
    for (int e : entry)
        globals += Xf(false, 0x40, FirstPaletteIndex + e);
    globals += Record(0x0293, Bytes().u16(0x8000).u8(0).u8(0xFF)); // Normal is format 0
    if (!fills_.empty()) {
        Bytes p;
        p.u16(int(palette.size()));
        for (QRgb c : palette)
            p.u8(qRed(c)).u8(qGreen(c)).u8(qBlue(c)).u8(0);
        globals += Record(0x0092, p);
    }
    const QString name = XlsSheetName(SheetName, FileName);
    Bytes sheetEntry;
    sheetEntry.u32(0).u8(0).u8(0).text8(name); // visible worksheet; its offset follows
    const qsizetype entryAt = globals.size();
    globals += Record(0x0085, sheetEntry);
    // The shared strings table and its index, empty: cells carry their own texts.
    globals += Record(0x00FC, Bytes().u32(0).u32(0));
    globals += Record(0x00FF, Bytes().u16(8));
    globals += MakeXlsEof();
    qToLittleEndian<quint32>(quint32(globals.size()), globals.data() + entryAt + 4);

    QByteArray stream = globals + MakeXlsBof();
    Bytes dims;
    if (cells.lastRow >= 0)
        dims.u32(quint32(cells.firstRow)).u32(quint32(cells.lastRow) + 1).u16(cells.firstCol).u16(cells.lastCol + 1);
    else
        dims.u32(0).u32(0).u16(0).u16(0);
    dims.u16(0);
    stream += Record(0x0200, dims);
    stream += cells.records;
    Bytes window2;
    // Grid lines, headings, zeros, outline symbols; the sheet selected and on view.
    window2.u16(0x06B6).u16(0).u16(0).u16(SystemText).u16(0).u16(0).u16(0).u32(0);
    stream += Record(0x023E, window2);
    stream += MakeXlsEof();
    if (stream.size() < MinStreamSize)
        stream.append(MinStreamSize - stream.size(), '\0');
    return stream;
}

QByteArray TXlsWorkbook::FileBytes(const QByteArray &Sheet, const QString &FileName) const
{
    return CompoundFileBytes(QStringLiteral("Workbook"), StreamBytes(Sheet, FileName));
}

void TXlsWorkbook::SaveToFile(const QString &FileName, const QByteArray &Sheet) const
{
    // The whole file is made before the older one is touched.
    const QByteArray bytes = FileBytes(Sheet, FileName);
    QString why;
    if (!plat::WriteFileAtomic(FileName, bytes, &why))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, why));
}
