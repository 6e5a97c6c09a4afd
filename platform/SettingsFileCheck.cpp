#include "SettingsFileCheck.h"

#include "AtomicFile.h"
#include "IniLayout.h"
#include "Paths.h"
#include "Profile.h"
#include "TextFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace ini {

namespace {

// A character that no line of a settings file holds: controls (a TAB
// aside), the decoder's replacement for bytes it could not read, code points
// with no character, and half a surrogate pair.
bool ForeignAt(const QString &line, qsizetype &i)
{
    const QChar c = line[i];
    if (c.isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate()) {
        ++i;
        return QChar::category(QChar::surrogateToUcs4(c, line[i])) == QChar::Other_NotAssigned;
    }
    if (c.isSurrogate() || c == QChar::ReplacementCharacter)
        return true;
    if (c == u'\t')
        return false;
    const QChar::Category k = c.category();
    return k == QChar::Other_Control || k == QChar::Other_NotAssigned;
}

// Why one line is damaged, or an empty text.
QString LineDamage(const QString &line)
{
    for (qsizetype i = 0; i < line.size(); ++i)
        if (ForeignAt(line, i))
            return QStringLiteral("holds characters no settings file has");
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
        return QString();
    if (t.startsWith(u'['))
        return t.contains(u']') ? QString() : QStringLiteral("is a section name without its closing bracket");
    return t.contains(u'=') ? QString() : QStringLiteral("is neither a section, a setting nor a comment");
}

} // namespace

QString DamagedCopyName(const QString &File)
{
    const QFileInfo info(File);
    for (int n = 1; n < 10000; ++n) {
        const QString name = plat::JoinPath(info.path(), info.completeBaseName() + QStringLiteral("-damaged") +
                                                             (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) +
                                                             QStringLiteral(".INI"));
        // A name taken by anything, a dangling link or a folder too, is not used.
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink() && !QFileInfo::exists(plat::FindFileCaseless(name)))
            return name;
    }
    return QString();
}

QString IniDamage(const QString &text, QStringList *sound)
{
    const QStringList lines = plat::SplitLines(text);
    QString first;
    int damaged = 0;
    bool inSection = false;
    if (sound)
        sound->clear();
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString why = LineDamage(lines[n]);
        // A setting belongs to the section line above it; with none, or a
        // damaged one that is not kept, no key reads it.
        const QString t = lines[n].trimmed();
        if (t.startsWith(u'['))
            inSection = why.isEmpty();
        else if (why.isEmpty() && !inSection && t.contains(u'=') && !t.startsWith(u';') && !t.startsWith(u'#'))
            why = QStringLiteral("is a setting outside any section");
        if (why.isEmpty() && n == lines.size() - 1 && !text.endsWith(u'\n'))
            why = QStringLiteral("has no line end: the file was cut off");
        if (why.isEmpty()) {
            if (sound)
                sound->append(lines[n]);
            continue;
        }
        if (damaged++ == 0)
            first = QStringLiteral("line %1 %2").arg(n + 1).arg(why);
    }
    if (damaged > 1)
        first += QStringLiteral(" (and %1 more of its %2 lines are damaged)").arg(damaged - 1).arg(lines.size());
    return first;
}

QString CheckSettingsFile(const QString &File)
{
    const QString path = plat::FindFileCaseless(File);
    if (!QFileInfo::exists(path))
        return QString(); // start-up says so itself
    const QString copy = DamagedCopyName(path);
    const QString noName = QStringLiteral("no name for a copy of it is free");
    QString text, why;
    plat::TextEncoding encoding = plat::TextEncoding::Ansi;
    if (!plat::ReadTextFile(path, text, plat::DefaultTextBound, &encoding, &why)) {
        const QString head = QStringLiteral("The settings file %1 cannot be read: %2\n").arg(path, why);
        // A file that opens but passes the bound is no settings file of the
        // program: it is moved out of the way, so that a fresh one can be
        // written. One that does not open stays where it is.
        if (QFile(path).open(QIODevice::ReadOnly)) {
            if (!copy.isEmpty() &&
                ::rename(QFile::encodeName(path).constData(), QFile::encodeName(copy).constData()) == 0)
                return head + QStringLiteral("It is kept as %1; the program starts on its default settings.").arg(copy);
            why = copy.isEmpty() ? noName : plat::SystemReason(errno);
            SettingsFileTold(File);
            return head + QStringLiteral("It cannot be moved aside (%1): the program starts on its default settings "
                                         "and cannot store them.")
                              .arg(why);
        }
        SettingsFileTold(File);
        return head + QStringLiteral("The program starts on its default settings and cannot store them.");
    }
    QStringList sound;
    const QString damage = IniDamage(text, &sound);
    if (damage.isEmpty())
        return QString();
    const QString head = QStringLiteral("The settings file %1 is damaged: %2.\n").arg(path, damage);
    const QString goOn = QStringLiteral("the program goes on with the settings that could be read, the others take "
                                        "their defaults.");
    QByteArray bytes;
    if (copy.isEmpty())
        why = noName;
    if (copy.isEmpty() || !plat::ReadFileBytes(path, plat::DefaultTextBound.MaxBytes, bytes, &why) ||
        !plat::WriteFileAtomic(copy, bytes, QFile::permissions(path), &why)) {
        // Without a copy the file stays as it is, its lines and line ends
        // too: no write of this run touches it.
        KeepProfileFileAsItIs(path);
        SettingsFileTold(File);
        return head +
               QStringLiteral("No copy of it can be kept (%1), so it is left as it is, and the settings changed "
                              "while the program runs are not stored; ")
                   .arg(why) +
               goOn;
    }
    if (!plat::WriteTextLines(path, sound, encoding, &why)) {
        SettingsFileTold(File);
        return head + QStringLiteral("It is kept as %1, but cannot be mended (%2); ").arg(copy, why) + goOn;
    }
    return head + QStringLiteral("It is kept as %1; ").arg(copy) + goOn;
}

} // namespace ini
