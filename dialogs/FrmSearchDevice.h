// The file search that lists device INI files, the wildcard matcher under it,
// and the small picture window shown while the head's ports are scanned.
#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

class QLabel;

// Appends the entries of Folder that match Mask to List (List is not cleared).
// Flat: the folder's normal files (no hidden files, no folders). Recursive: a
// walk of the whole tree, listing folders too with IncludeFolders (their
// Objects entry is 1, files carry 0; unfiltered by the mask with
// FoldersUnfiltered). FullPath gives folder + name; otherwise StripExtension
// drops each file name's last four characters. Objects, when given, runs
// parallel to List. Mask and names are compared ignoring letter case.
void FindFiles(QStringList &List, QString Folder, const QString &Mask, bool Recursive, bool IncludeFolders,
               bool FoldersUnfiltered, bool FullPath, bool StripExtension, QVector<int> *Objects = nullptr);

// Whole-name match: "*" any run of characters (also none), "?" exactly one
// character, anything else itself, compared exactly (callers lower-case both).
bool WildcardMatch(const QString &Name, const QString &Mask);

// The search window: one picture, centred on the desktop, captioned from the
// language file while the interface window scans the serial ports.
class TFrmSearchDev : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSearchDev(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;

    void FormCreate();
    void SetLanguage();
};
