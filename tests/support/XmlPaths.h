// An XML document as a parser reads it: every element's text under the key
// "PARENT/ELEMENT" (the last one wins where a key repeats).
#pragma once
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace testsupport {

// Reads x to its end; x.hasError() tells whether the document was well formed.
inline QMap<QString, QString> XmlTextsByPath(QXmlStreamReader &x)
{
    QMap<QString, QString> at;
    QStringList path;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement())
            path << x.name().toString();
        else if (x.isEndElement() && !path.isEmpty())
            path.removeLast();
        else if (x.isCharacters() && !x.isWhitespace() && path.size() >= 2)
            at[path.mid(path.size() - 2).join(QLatin1Char('/'))] = x.text().toString();
    }
    return at;
}

} // namespace testsupport
