/*
 * Pins plat's idea of "now" for tests. The constructor stores the requested moment in a file-scope
 * variable and installs fixedNow as the now source; the destructor uninstalls it. Every FixedDate
 * shares that single moment.
 */
#include "FixedDate.h"

namespace testsupport {

namespace {
TDateTime fixedMoment = 0;
TDateTime fixedNow()
{
    return fixedMoment;
}
} // namespace

FixedDate::FixedDate(int year, int month, int day, int hour, int minute, int second)
{
    Set(year, month, day, hour, minute, second);
    plat::SetNowSource(&fixedNow);
}

FixedDate::~FixedDate()
{
    plat::SetNowSource(nullptr);
}

void FixedDate::Set(int year, int month, int day, int hour, int minute, int second)
{
    fixedMoment = plat::EncodeDateTime(year, month, day, hour, minute, second, 0);
}

} // namespace testsupport
