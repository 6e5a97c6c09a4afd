#include "GridToXLS.h"

#include "Controls.h"
#include "SysUtils.h"
#include "TextFiles.h"
#include "XLSDateiUnit.h"

namespace {

void AppendCell(QByteArray &out, int row, int col, const TGridToXLS::TCellEvent &OnCell, int ARow)
{
    QString text;
    QColor colour = Qt::white;
    double number = 0;
    if (OnCell(col, ARow, text, colour, number)) {
        if (!text.isEmpty()) {
            out += MakeXlsLabelHeader(row, col, text);
            out += XlsLabelBytes(text);
        }
    } else {
        out += MakeXlsNumber(row, col, number);
    }
}

} // namespace

QByteArray TGridToXLS::Bytes(const TCellEvent &OnCell) const
{
    QByteArray out = MakeXlsBof();
    if (Grid) {
        const int cols = Grid->ColCount();
        if (ExportHeader)
            for (int c = 0; c < cols; ++c)
                AppendCell(out, 0, c, OnCell, -1);
        for (int r = 1; r < Grid->RowCount(); ++r)
            for (int c = 0; c < cols; ++c)
                AppendCell(out, r, c, OnCell, r);
    }
    out += MakeXlsEof();
    return out;
}

void TGridToXLS::SaveToFile(const QString &FileName, const TCellEvent &OnCell) const
{
    // Every record is made before the file is touched.
    const QByteArray bytes = Bytes(OnCell);
    QString why;
    if (!plat::WriteFileAtomic(FileName, bytes, &why))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, why));
}
