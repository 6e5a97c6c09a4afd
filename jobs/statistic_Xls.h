// The statistics window's spreadsheet exports without its widgets: which cells
// go out as numbers, the relief lists as one table, and a page's table written
// as an XLS workbook.
#pragma once
#include "statistic_Files.h"

#include <QColor>
#include <QString>

#include <array>

// The cell callback of a page's export: white fill; the cell's text and its
// number as the result panel reads it. True (written as text) for the header
// (a negative row counts as row 0), for a text that, without its first "%"
// and "µm" and with its first "," as ".", is no number, and for one whose
// number differs from the panel's reading; False writes the number.
bool StatXLSCell(const TStatTable &t, int ACol, int ARow, QString &Text, QColor &Color, double &Number);

// The relief lists as the export's table: row 0 "100%", "50%", "TTO",
// "Relief"; row k holds row k - 1 of each list long enough; at least 2 rows.
TStatTable ReliefExportTable(const std::array<QStringList, 4> &lists);

// Writes the table as a workbook of one sheet named sheetName, with its
// header. The older file is replaced only once the new one is whole; failures
// raise EFCreateError naming the file.
void SaveStatTableXls(const QString &fileName, const QString &sheetName, const TStatTable &t);

// The reference-curve grid written by the small XLS writer: the file name in
// cell (0, 0), then every cell (row i, column c) at sheet row i + 1, column c,
// column by column; the fixed rows and every cell that is no number as text,
// the others as numbers. The workbook replaces an older file only once whole;
// failures raise EFCreateError naming the file. Returns True.
bool StatDatenInXLSDateiUebertragen(const QString &fileName, const TStatTable &t, int fixedRows);
// The sheet records of StatDatenInXLSDateiUebertragen (BOF .. EOF).
QByteArray StatTableXlsRecords(const QString &fileName, const TStatTable &t, int fixedRows);

// The relief lists by the small XLS writer: the file name in (0, 0), the four
// captions in row 1, and row i of each list as a number at (i + 2, list).
void Relief2Excel(const QString &fileName, const std::array<QString, 4> &captions,
                  const std::array<QStringList, 4> &lists);
QByteArray ReliefXlsRecords(const QString &fileName, const std::array<QString, 4> &captions,
                            const std::array<QStringList, 4> &lists);
