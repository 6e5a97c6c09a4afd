// A settable date for plat::Now(): while a FixedDate lives, Now() answers the
// date and time it holds (tests of dated files and texts).
#pragma once
#include "Runtime.h"

namespace testsupport {

class FixedDate {
public:
    FixedDate(int year, int month, int day, int hour = 10, int minute = 0, int second = 0);
    ~FixedDate();
    FixedDate(const FixedDate &) = delete;
    FixedDate &operator=(const FixedDate &) = delete;
    // Moves the fixed moment.
    void Set(int year, int month, int day, int hour = 10, int minute = 0, int second = 0);
};

} // namespace testsupport
