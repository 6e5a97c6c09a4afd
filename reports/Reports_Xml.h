// What the XML report decides without the window: the flag texts, the
// material element, the file beside the PDF, and where the reports go.
#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>

// The declaration line every XML report starts with.
QString XmlReportDeclaration();
// A verdict byte as two upper-case hexadecimal digits ("00", "01", "04").
QString XmlFlag(uint8_t flag);
// The material of a tab's box: "NONE" when nothing or the closing entry
// (the last item) is selected, else the selected name.
QString XmlMaterialName(const QString &text, int index, int count);
// The XML beside a PDF: the PDF's path without its last four characters, ".xml".
QString XmlFileFor(const QString &pdf);
// The PDFREPORT element: the PDF's name without its folder, in double quotes.
QString XmlPdfReport(const QString &pdf);
// Writes the lines as UTF-8 with CR LF, atomically; raises EFCreateError naming the file.
void SaveXmlReport(const QString &fileName, const QStringList &lines);
