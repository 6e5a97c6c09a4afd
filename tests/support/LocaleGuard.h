// Sets the default locale (and with it the system's decimal separator) for
// the length of a test and restores the one before however the test ends.
#pragma once
#include <QLocale>

namespace testsupport {

class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale &l) { QLocale::setDefault(l); }
    ~LocaleGuard() { QLocale::setDefault(saved_); }
    LocaleGuard(const LocaleGuard &) = delete;
    LocaleGuard &operator=(const LocaleGuard &) = delete;

private:
    QLocale saved_;
};

} // namespace testsupport
