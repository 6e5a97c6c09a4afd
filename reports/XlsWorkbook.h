// The workbook around one worksheet, as Excel, LibreOffice Calc, Gnumeric and
// xlrd read it: a compound file whose "Workbook" stream holds the workbook
// globals (code page 1200, fonts, cell formats, the palette when cells are
// filled, the sheet's name) and then the worksheet (BOF, DIMENSIONS, the
// cells, WINDOW2, EOF).
//
// The sheet's cells come as the record builders of XLSDateiUnit compose them:
// MakeXlsBof, NUMBER and LABEL records, MakeXlsEof. A cell with a background
// colour carries the format FillXF gave for it.
#pragma once
#include <QByteArray>
#include <QColor>
#include <QString>

#include <vector>

class TXlsWorkbook {
public:
    // The sheet's name; an empty one names the sheet after its file (or
    // "Sheet1" without a file). Characters a sheet name cannot hold
    // ([ ] : * ? / \) become "_"; the name is cut to 31 characters.
    QString SheetName;

    // The cell format of a cell filled with Colour. White or an invalid
    // colour is XlsDefaultXF: no fill.
    int FillXF(const QColor &Colour);

    // The "Workbook" stream. Sheet must hold whole records, BOF first and EOF
    // last (else EInOutError); a column beyond 255 raises ERangeError.
    QByteArray StreamBytes(const QByteArray &Sheet, const QString &FileName = QString()) const;
    // The whole .xls file: the stream in its compound file.
    QByteArray FileBytes(const QByteArray &Sheet, const QString &FileName = QString()) const;
    // Writes the file; an older file is replaced only once the whole file is
    // written. Failures raise (EFCreateError naming the file) and leave the
    // older file as it was.
    void SaveToFile(const QString &FileName, const QByteArray &Sheet) const;

private:
    std::vector<QRgb> fills_; // format XlsDefaultXF + 1 + i fills with fills_[i]
};

// The name a sheet gets: Name made fit for a sheet, else the base name of
// FileName, else "Sheet1".
QString XlsSheetName(const QString &Name, const QString &FileName);
