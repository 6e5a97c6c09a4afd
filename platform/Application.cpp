#include "Application.h"
#include "Dialogs.h"
#include "IniTeller.h"
#include "Pump.h"
#include "SettingStore.h"
#include "SysUtils.h"
#include "WindowRules.h"

#include <QCoreApplication>

#include <cstdio>

TApplication Application;

QString TApplication::GetTitle() const
{
    return Title.isEmpty() ? QCoreApplication::applicationName() : Title;
}

void TApplication::ProcessMessages()
{
    plat::ProcessMessages();
}

int TApplication::MessageBox(const QString &Text, const QString &Caption, unsigned Flags)
{
    return ::MessageBox(Text, Caption, Flags);
}

void TApplication::ShowException(const std::exception &e)
{
    const auto *own = dynamic_cast<const Exception *>(&e);
    if (!own) {
        ShowException(QString::fromLocal8Bit(e.what()));
        return;
    }
    // A failed precondition keeps the user's text in the box; the check and
    // its place go where a developer looks: the box's details and stderr.
    const auto *range = dynamic_cast<const ERangeError *>(own);
    const QString check = range ? range->Check() : QString();
    if (!check.isEmpty())
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(own->Message()), qUtf8Printable(check));
    ShowException(own->Message(), check);
}

void TApplication::ShowException(const QString &message, const QString &detail)
{
    QString msg = message;
    if (!msg.isEmpty() && msg.back() > QLatin1Char('.'))
        msg += QLatin1Char('.');
    plat::MessageRequest r = plat::MessageRequestFromFlags(msg, GetTitle(), MB_OK | MB_ICONSTOP);
    r.detail = detail;
    plat::Dialogs().Message(r);
}

namespace plat {

GuiApplication::GuiApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Every window opens whole on its screen; dialogs come up above windows that stay on top.
    InstallWindowRules(*this);
    // A change the settings file cannot take is said where it is made.
    ini::SetUnstoredTeller(&TellUnstoredChange);
}

bool GuiApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
    }
    return false;
}

void ShowCurrentException()
{
    try {
        throw;
    } catch (const std::exception &e) {
        Application.ShowException(e);
    } catch (...) {
        Application.ShowException(QStringLiteral("Unknown error"));
    }
}

} // namespace plat

#include "moc_Application.cpp"
