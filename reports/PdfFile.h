// The last step of a report file: what Qt's PDF writer cannot be told is put
// into the finished bytes before they are written. Its document information
// holds only Title, Creator and Producer, and it always compresses the page
// streams; a report also carries Subject, Keywords and Author where every
// PDF reader shows them, and is written with plain page streams when the
// operator switched compression off.
//
// The rewrite reads the file the writer made (one cross-reference table, as
// Qt writes it), changes the information dictionary and, when asked, the
// page content streams, and writes the objects again with a new
// cross-reference table. Nothing else changes.
#pragma once
#include <QByteArray>
#include <QString>

struct TPdfFinish {
    bool Compressed = true; // false: the pages' content streams are stored inflated
    bool AddInfo = false;   // Subject, Keywords and Author go into the information dictionary
    QString Subject, Keywords, Author;
};

// The rewritten file; empty (with the reason in error) when bytes is no PDF
// of the writer's layout.
QByteArray FinishPdf(const QByteArray &bytes, const TPdfFinish &finish, QString *error = nullptr);

// A text as a PDF string literal: plain ASCII with "\", "(" and ")" escaped,
// anything else as UTF-16BE with its byte-order mark.
QByteArray PdfStringLiteral(const QString &text);
