// The application object as the program's code calls it (Application.Title,
// Application.ProcessMessages, Application.MessageBox ...) and the default
// exception handler: an error that no handler catches reaches the
// application's notify(), which shows its text in a box and goes on.
#pragma once
#include "WidgetsLayer.h"
#include <QApplication>
#include <QString>
#include <exception>

class Exception;

class TApplication {
public:
    // Caption of message boxes and of the default error box; the Qt application name when empty.
    QString Title;
    QString GetTitle() const;
    void ProcessMessages();
    int MessageBox(const QString &Text, const QString &Caption, unsigned Flags = 0);
    // Shows an error as the default handler does: the text (a final '.' added
    // when it ends in a character above '.', e.g. a letter or digit) in a box
    // with the error icon and the title. A range error raised by a failed
    // check keeps the user's text in the box and gives the check and its
    // place as the box's details (and on stderr).
    void ShowException(const std::exception &e);
    void ShowException(const QString &message, const QString &detail = QString());
};

extern TApplication Application;

namespace plat {

// The program's QApplication: every event is delivered inside the default
// exception handler, so a stray error shows a box instead of ending the program.
class GuiApplication : public QApplication {
    Q_OBJECT
public:
    GuiApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Shows the exception that is being handled (call inside a catch block).
void ShowCurrentException();

// Runs an event handler: an error it raises is shown in a box and ends only
// that handler. Returns false when it raised.
template <class F>
bool RunHandler(F &&handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}

} // namespace plat
