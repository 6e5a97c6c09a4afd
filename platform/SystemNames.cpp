#include "SystemNames.h"

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace plat {

QString GetComputerNameStr() { return QSysInfo::machineHostName().left(256); }

QString GetUserNameStr()
{
    // The account of the process, not an environment variable anyone can set.
    char buf[1024];
    passwd pw{};
    passwd *found = nullptr;
    if (getpwuid_r(geteuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name && *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name).left(255);
    return QStringLiteral("Unknown");
}

} // namespace plat
