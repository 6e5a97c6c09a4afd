#include "Reports_ImportsLogic.h"

#include <QRegularExpression>

TCompanionReply SplitCompanionReply(const QString &line)
{
    TCompanionReply r;
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    r.TabPos = static_cast<int>(tab + 1);
    if (tab < 0)
        return r;
    if (tab > 0)
        r.Letter = line[tab - 1];
    QString rest = line.mid(tab + 1);
    // The picture's announcement closes an image reply: TAB "]" digits.
    static const QRegularExpression count(QStringLiteral("(^|\\t)\\][0-9]*$"));
    const QRegularExpressionMatch m = count.match(rest);
    if (m.hasMatch())
        rest.truncate(m.capturedStart() + m.capturedLength(1));
    if (rest.isEmpty())
        return r;
    r.Fields = rest.split(QLatin1Char('\t'));
    // Every field but the last is closed by its TAB; a closing TAB opens no field.
    if (rest.endsWith(QLatin1Char('\t')))
        r.Fields.removeLast();
    return r;
}

void SplitRulingUnit(const QString &field, QString &ruling, QString &unit)
{
    const qsizetype cm = field.indexOf(QLatin1String("L/cm"));
    if (cm >= 0) {
        ruling = field.left(cm);
        unit = QStringLiteral("L/cm");
        return;
    }
    const qsizetype inch = field.indexOf(QLatin1String("L/Inch"));
    ruling = inch >= 0 ? field.left(inch) : QString();
    unit = QStringLiteral("L/Inch");
}
