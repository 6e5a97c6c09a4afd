#include "XLSDateiUnit.h"

#include "Controls.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "TextFiles.h"

#include <QtEndian>
#include <cstring>

namespace {

// A 16-bit field: anything outside 0..65535 is a range error, never a
// silently wrapped row, column or length.
void put16(QByteArray &out, qint64 v)
{
    if (v < 0 || v > 0xFFFF)
        throw ERangeError();
    char b[2];
    qToLittleEndian<quint16>(quint16(v), b);
    out.append(b, 2);
}

QByteArray record(int type, qint64 bodyLength)
{
    QByteArray r;
    put16(r, type);
    put16(r, bodyLength);
    return r;
}

// Row, column and the format index 0 that every cell record starts with.
void putCell(QByteArray &out, int ARow, int ACol)
{
    put16(out, ARow);
    put16(out, ACol);
    put16(out, 0);
}

void appendLabel(QByteArray &out, int ARow, int ACol, const QString &Text)
{
    out += MakeXlsLabelHeader(ARow, ACol, Text);
    out += XlsLabelBytes(Text);
}

} // namespace

QByteArray MakeXlsBof()
{
    QByteArray r = record(0x0809, 8);
    put16(r, 0x0600); // BIFF8
    put16(r, 0x0010); // worksheet
    put16(r, 1);      // build
    put16(r, 0);      // year
    return r;
}

QByteArray MakeXlsNumber(int ARow, int ACol, double Value)
{
    QByteArray r = record(0x0203, 14);
    putCell(r, ARow, ACol);
    quint64 bits;
    std::memcpy(&bits, &Value, sizeof bits);
    char b[8];
    qToLittleEndian<quint64>(bits, b);
    r.append(b, 8);
    return r;
}

QByteArray MakeXlsLabelHeader(int ARow, int ACol, const QString &Text)
{
    const qint64 L = Text.size();
    QByteArray r = record(0x0204, 2 * L + 8);
    putCell(r, ARow, ACol);
    put16(r, 2 * (L - 1));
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

QByteArray XlsLabelBytes(const QString &Text)
{
    QByteArray b(Text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(Text.utf16(), Text.size(), b.data());
    return b;
}

TXlsCell XlsCellFromText(const QString &CellText)
{
    QString s = CellText;
    for (const QString &unit : {QStringLiteral("%"), QStringLiteral("µm"), QStringLiteral("mil"), QStringLiteral("²")}) {
        const qsizetype at = s.indexOf(unit);
        if (at >= 0)
            s.remove(at, unit.size());
    }
    TXlsCell cell;
    int errorPos = 0;
    const long double v = plat::ValReal(s, &errorPos);
    cell.IsNumber = errorPos == 0;
    cell.Value = cell.IsNumber ? double(v) : 0.0;
    cell.Text = MakeXlsLabelText(CellText);
    return cell;
}

TXlsCell GetXlsCell(int ARow, int ACol, const TStringGrid &Grid)
{
    return XlsCellFromText(Grid.Cell(ACol, ARow));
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

bool SaveGridToXls(const QString &FileName, const TStringGrid &Grid)
{
    // All records are made before the file is touched, so a range error
    // leaves an older file as it was instead of half a sheet without EOF.
    const QByteArray bytes = XlsGridBytes(FileName, Grid.ColCount(), Grid.RowCount(),
                                          [&Grid](int c, int r) { return Grid.Cell(c, r); });
    QString why;
    if (!plat::WriteFileAtomic(FileName, bytes, &why))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, why));
    return true;
}
