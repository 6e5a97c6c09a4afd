/*
 * Writes settings the operator changed into an INI file and tells the operator when a write fails.
 * StoreSettings turns its numbers into text and goes through StoreSettingTexts, which writes all
 * pairs in one call. On any failure tellNotStored chooses how to tell. A file that
 * ini::SettingsFileIsTold reports goes to TellUnstoredChange, which speaks once per window. Any
 * other file gets a box naming the file and the keys not stored.
 */
#include "SettingStore.h"

#include "Dialogs.h"
#include "IniTeller.h"
#include "Profile.h"
#include "ProfileWriteMany.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// A file the operator already knows cannot be stored is said once per
// window; otherwise the box names the file and the settings not stored.
void tellNotStored(const QString &File, const QString &Why, const QString &Keys)
{
    // For a file the operator already knows about, only one notice per window is given, not one
    // per setting.
    if (ini::SettingsFileIsTold(File))
        TellUnstoredChange(File, Why);
    else
        ShowMessage(QStringLiteral("Can not write the settings file %1! %2 is not stored.").arg(File, Keys));
}

} // namespace

bool StoreSetting(const QString &File, const QString &Section, const QString &Key, const QString &Value)
{
    QString why;
    // A null Value is passed on as an empty text.
    if (WritePrivateProfileString(Section, Key, Value.isNull() ? QStringLiteral("") : Value, File, &why))
        return true;
    tellNotStored(File, why, Key);
    return false;
}

void TellUnstoredChange(const QString &File, const QString &Why)
{
    // A change no window shows (a peer's or a timer's) is the program's own,
    // not the operator's: it is not told.
    static std::vector<QPointer<QWidget>> told;
    // A modal dialog comes first, so the notice belongs to the window the operator is working in.
    QWidget *window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activeWindow();
    if (!window)
        return;
    // QPointer entries go null when their window is destroyed; pruning them keeps the list from
    // growing over a long run.
    told.erase(std::remove_if(told.begin(), told.end(), [](const QPointer<QWidget> &w) { return w.isNull(); }),
               told.end());
    if (std::any_of(told.begin(), told.end(), [window](const QPointer<QWidget> &w) { return w == window; }))
        return;
    told.emplace_back(window);
    ShowMessage(QStringLiteral("Can not write the settings file %1! %2\nWhat is changed in this window is not kept: "
                               "the program goes on with it until it ends.")
                    .arg(File, Why));
}

bool StoreSetting(const QString &File, const QString &Section, const QString &Key, int Value)
{
    return StoreSetting(File, Section, Key, QString::number(Value));
}

bool StoreSettings(const QString &File, const QString &Section, const QList<QPair<QString, int>> &Values)
{
    QList<QPair<QString, QString>> texts;
    for (const auto &[key, value] : Values)
        texts.append({key, QString::number(value)});
    return StoreSettingTexts(File, Section, texts);
}

bool StoreSettingTexts(const QString &File, const QString &Section, const QList<QPair<QString, QString>> &Values)
{
    QStringList keys;
    for (const auto &kv : Values)
        keys.append(kv.first);
    QString why;
    if (WritePrivateProfileStrings(Section, Values, File, &why))
        return true;
    // The keys are joined into one line, so "A" and "B" become "A, B" in the box.
    tellNotStored(File, why, keys.join(QStringLiteral(", ")));
    return false;
}
