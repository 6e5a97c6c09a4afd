// Text of a PDF file as pdftotext reads it (poppler-utils), for tests that
// check what a written PDF says.
#pragma once
#include <QString>

namespace testsupport {

// The text of every page, laid out as on the page (-layout); empty when the
// file cannot be read.
QString PdfText(const QString &file);

} // namespace testsupport
