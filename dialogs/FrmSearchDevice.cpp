#include "FrmSearchDevice.h"

#include "Language.h"
#include "Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QVBoxLayout>

namespace {

QString entryText(const QString &folder, const QString &name, bool isFile, bool fullPath, bool stripExtension)
{
    if (fullPath)
        return folder + name;
    if (stripExtension && isFile)
        return name.left(qMax<qsizetype>(0, name.size() - 4));
    return name;
}

} // namespace

bool WildcardMatch(const QString &Name, const QString &Mask)
{
    return plat::MatchesPattern(Name, Mask, Qt::CaseSensitive);
}

void FindFiles(QStringList &List, QString Folder, const QString &Mask, bool Recursive, bool IncludeFolders,
               bool FoldersUnfiltered, bool FullPath, bool StripExtension, QVector<int> *Objects)
{
    // A folder name holding a NUL character (an INI value may) names no folder:
    // the file system would read it cut short, and the walk would list that
    // folder again and again under ever longer names, never ending.
    if (Folder.contains(QChar(u'\0')))
        return;
    const QString mask = Mask.toLower();
    // A folder setting may hold '\' separators and differ from the disk in letter case.
    Folder = plat::FindFileCaseless(plat::FromIniPath(Folder));
    if (!Folder.endsWith(QLatin1Char('/')))
        Folder += QLatin1Char('/');
    auto add = [&](const QString &text, int object) {
        List.append(text);
        if (Objects)
            Objects->append(object);
    };
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;

    if (!Recursive) {
        // Normal files only: no folders, no hidden or special files; the file
        // system's own mask rules.
        const QFileInfoList hits = QDir(Folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, order);
        for (const QFileInfo &fi : hits) {
            const QString name = fi.fileName();
            if (plat::MatchesMask(name, mask))
                add(entryText(Folder, name, true, FullPath, StripExtension), 0);
        }
        return;
    }

    // Depth-first walk, each folder listed before its contents. A folder reached
    // twice through links is not walked again, so a link loop ends.
    struct Level {
        QString folder;
        QFileInfoList entries;
        qsizetype next = 0;
    };
    QSet<QString> walked;
    auto open = [&](const QString &folder) -> bool {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || walked.contains(canonical))
            return false;
        walked.insert(canonical);
        return true;
    };
    QVector<Level> stack;
    if (open(Folder))
        stack.append({Folder,
                      QDir(Folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                 order)});
    while (!stack.isEmpty()) {
        Level &level = stack.last();
        if (level.next >= level.entries.size()) {
            stack.removeLast();
            continue;
        }
        const QFileInfo fi = level.entries.at(level.next++);
        const QString folder = level.folder;
        const QString name = fi.fileName();
        const bool matches = WildcardMatch(name.toLower(), mask);
        if (fi.isDir()) {
            if (IncludeFolders && (FoldersUnfiltered || matches))
                add(entryText(folder, name, false, FullPath, StripExtension), 1);
            const QString sub = folder + name + QLatin1Char('/');
            if (open(sub))
                stack.append({sub, QDir(sub).entryInfoList(
                                       QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, order)});
        } else if (matches) {
            add(entryText(folder, name, true, FullPath, StripExtension), 0);
        }
    }
}

// ---------------------------------------------------------------------------

namespace {

// A magnifier over a serial plug on the brand's blue.
QPixmap searchPicture()
{
    QPixmap pm(320, 140);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    g.setColorAt(1, QColor(0x0b, 0x24, 0x47));
    p.fillRect(pm.rect(), g);
    // Plug: a trapezoid with nine pins.
    QPainterPath plug;
    plug.moveTo(40, 45);
    plug.lineTo(190, 45);
    plug.lineTo(175, 95);
    plug.lineTo(55, 95);
    plug.closeSubpath();
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(QColor(0xd0, 0xd8, 0xe4));
    p.drawPath(plug);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(63 + i * 26, 60), 5, 5);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(76 + i * 26, 80), 5, 5);
    // Magnifier.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xff, 0xc8, 0x3c), 8, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QPointF(230, 62), 34, 34);
    p.drawLine(QPointF(255, 87), QPointF(290, 122));
    return pm;
}

} // namespace

TFrmSearchDev::TFrmSearchDev(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSearchDev"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(searchPicture());
    layout->addWidget(Image1);
    setWindowTitle(QStringLiteral("Search"));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = rect();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    FormCreate();
}

void TFrmSearchDev::FormCreate()
{
    SetLanguage();
}

void TFrmSearchDev::SetLanguage()
{
    const int r = LangSection(QStringLiteral("RSFORM"));
    if (r > 0)
        setWindowTitle(LangText(r + 17));
}
