#include "XLSDateiUnit.h"

#include "Controls.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "XlsWorkbook.h"

#include <QtEndian>
#include <cstring>

namespace {

// A 16-bit field: anything outside 0..65535 is a range error, never a
// silently wrapped row, column or length.
void put16(QByteArray &out, qint64 v)
{
    if (v < 0 || v > 0xFFFF)
        throw ERangeError::Failed("value fits 16 bits");
    char b[2];
    qToLittleEndian<quint16>(quint16(v), b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian<quint32>(v, b);
    out.append(b, 4);
}

QByteArray record(int type, qint64 bodyLength)
{
    QByteArray r;
    put16(r, type);
    put16(r, bodyLength);
    return r;
}

// Row, column and the cell format that every cell record starts with.
void putCell(QByteArray &out, int ARow, int ACol, int XF)
{
    put16(out, ARow);
    put16(out, ACol);
    put16(out, XF);
}

void appendLabel(QByteArray &out, int ARow, int ACol, const QString &Text)
{
    out += MakeXlsLabelHeader(ARow, ACol, Text);
    out += XlsLabelBytes(Text);
}

} // namespace

QByteArray MakeXlsBof()
{
    QByteArray r = record(0x0809, 16);
    put16(r, 0x0600); // BIFF8
    put16(r, 0x0010); // worksheet
    put16(r, 0x0DBB); // build
    put16(r, 0x07CC); // year
    put32(r, 0);      // file history
    put32(r, 0x0006); // lowest version that reads the file: BIFF8
    return r;
}

QByteArray MakeXlsNumber(int ARow, int ACol, double Value, int XF)
{
    QByteArray r = record(0x0203, 14);
    putCell(r, ARow, ACol, XF);
    quint64 bits;
    std::memcpy(&bits, &Value, sizeof bits);
    char b[8];
    qToLittleEndian<quint64>(bits, b);
    r.append(b, 8);
    return r;
}

QByteArray MakeXlsLabelHeader(int ARow, int ACol, const QString &Text, int XF)
{
    // A record body holds at most 8224 bytes; a longer text would need
    // continuation records, which readers do not join for cells.
    const qint64 L = XlsCellTextOf(Text).size();
    if (L > XlsMaxLabelChars)
        throw ERangeError::Failed("label within the cell's character limit");
    QByteArray r = record(0x0204, 2 * L + 9);
    putCell(r, ARow, ACol, XF);
    put16(r, L);
    return r;
}

QByteArray MakeXlsEof()
{
    return record(0x000A, 0);
}

QString MakeXlsLabelText(const QString &Text)
{
    return QString(4, QChar(0)) + Text + QChar(9);
}

QString XlsCellTextOf(const QString &Text)
{
    static const QString nul4(4, QChar(0));
    if (Text.size() >= 5 && Text.startsWith(nul4) && Text.endsWith(QChar(9)))
        return Text.mid(4, Text.size() - 5);
    return Text;
}

QByteArray XlsLabelBytes(const QString &Text)
{
    const QString cell = XlsCellTextOf(Text);
    QByteArray b(1 + cell.size() * 2, Qt::Uninitialized);
    b[0] = 0x01; // 16-bit characters
    qToLittleEndian<quint16>(cell.utf16(), cell.size(), b.data() + 1);
    return b;
}

TXlsCell XlsCellFromText(const QString &CellText)
{
    QString s = CellText;
    for (const QString &unit : {QStringLiteral("%"), QStringLiteral("µm"), QStringLiteral("mil"), QStringLiteral("²")}) {
        const qsizetype at = s.indexOf(unit);
        if (at < 0)
            continue;
        // Lengths in mil are shown as "12.3mil ": the unit takes its blank along.
        const bool blank = unit == QLatin1String("mil") && s.mid(at + unit.size(), 1) == QLatin1String(" ");
        s.remove(at, unit.size() + (blank ? 1 : 0));
    }
    TXlsCell cell;
    int errorPos = 0;
    const long double v = plat::ValReal(s, &errorPos);
    cell.IsNumber = errorPos == 0;
    cell.Value = cell.IsNumber ? double(v) : 0.0;
    cell.Text = MakeXlsLabelText(CellText);
    return cell;
}

QByteArray XlsGridBytes(const QString &FileName, int ColCount, int RowCount,
                        const std::function<QString(int ACol, int ARow)> &Cell)
{
    QByteArray out = MakeXlsBof();
    for (int r = 0; r < RowCount; ++r) {
        for (int c = 0; c < ColCount; ++c) {
            const QString text = Cell(c, r);
            if (text.isEmpty())
                continue;
            const TXlsCell cell = XlsCellFromText(text);
            if (cell.IsNumber)
                out += MakeXlsNumber(r, c, cell.Value);
            else
                appendLabel(out, r, c, cell.Text);
        }
        // Each row names the file it was written to, beside its last column.
        appendLabel(out, r, ColCount, FileName);
    }
    out += MakeXlsEof();
    return out;
}

void SaveXlsSheet(const QString &FileName, const QByteArray &Sheet, const QString &SheetName)
{
    TXlsWorkbook book;
    book.SheetName = SheetName;
    book.SaveToFile(FileName, Sheet);
}

bool SaveGridToXls(const QString &FileName, const TStringGrid &Grid)
{
    // All records are made before the file is touched, so a range error
    // leaves an older file as it was.
    SaveXlsSheet(FileName, XlsGridBytes(FileName, Grid.ColCount(), Grid.RowCount(),
                                        [&Grid](int c, int r) { return Grid.Cell(c, r); }));
    return true;
}
