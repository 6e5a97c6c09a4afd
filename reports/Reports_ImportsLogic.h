// The companion program's reply lines as the report window's imports read
// them: a tag ("IMAGE:" or "DATA:"), one type letter, then TAB-separated
// fields; a picture reply ends in TAB "]" and the picture's byte count.
#pragma once
#include <QChar>
#include <QString>
#include <QStringList>

struct TCompanionReply {
    int TabPos = 0;    // 1-based position of the first TAB; 0 without one
    QChar Letter;      // the type letter before that TAB
    QStringList Fields; // fields 1, 2, ... after that TAB
    // Field n (1-based); empty when the reply has no such field.
    QString Field(int n) const { return n >= 1 && n <= Fields.size() ? Fields[n - 1] : QString(); }
};

// Cuts a reply line. A field is the text up to the next TAB, the last one
// the rest of the line; a picture reply's closing TAB "]" count is no field.
TCompanionReply SplitCompanionReply(const QString &line);

// A ruling with its unit ("152 L/Inch", "59.8L/cm"): the text before the
// unit and the unit label "L/cm" or "L/Inch" (an unknown unit gives
// "L/Inch" and an empty ruling).
void SplitRulingUnit(const QString &field, QString &ruling, QString &unit);
