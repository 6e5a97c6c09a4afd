/*
 * Simulates the head controller's state: a word-addressed EEPROM holding factory values, the LED
 * setting and the flap position. All three sit behind one mutex, so callers on different threads
 * see whole values. SetLedString parses and stores the LED setting and bumps a generation counter
 * that readers can compare to notice changes. TheVirtualHead hands out one shared instance.
 */
#include "VirtualHead.h"

namespace {

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

} // namespace

VirtualHead::VirtualHead()
{
    // Words absent from the table below keep 0xFFFF.
    eeprom_.fill(0xFFFF); // erased cells
    struct Cell {
        int word;
        uint16_t value;
    };
    // Factory values of a calibrated head (words the program reads and shows).
    static const Cell cells[] = {
        {1, 0x0101},  {3, 1234},   {4, 3},     {5, PackDate(2024, 3, 5)}, {6, PackTime(14, 30, 15)},
        {7, 95},      {8, 280},    {9, 720},   {10, 905},                 {12, 14500},
        {13, 22000},  {15, 32},    {18, 650},  {19, 0},                   {22, 0},
        {23, 260},    {24, 250},   {26, 0},    {27, 260},                 {28, 260},
        {29, 260},    {30, 260},   {33, 0},    {34, 34},                  {35, 60},
        {36, 34},     {54, 12},    {55, 5},    {56, 125},                 {61, 10000},
    };
    for (const Cell &c : cells)
        eeprom_[c.word] = c.value;
}

bool VirtualHead::SetLedString(const QString &s)
{
    // Only exactly eight hex digits, in either case, are accepted. The first four become the mask
    // and the last four the power, so "00FF0100" gives mask 0x00FF and power 0x0100. Any other
    // string is rejected without touching the state.
    if (s.size() != 8)
        return false;
    for (QChar c : s)
        if (!isHexDigit(c))
            return false;
    std::lock_guard<std::mutex> g(lock_);
    light_.Mask = static_cast<uint16_t>(s.left(4).toUInt(nullptr, 16));
    light_.Power = static_cast<uint16_t>(s.mid(4).toUInt(nullptr, 16));
    light_.LedString = s.toUpper();
    // Bumped on every accepted string, even one equal to the current setting.
    ++generation_;
    return true;
}

THeadLight VirtualHead::Light() const
{
    std::lock_guard<std::mutex> g(lock_);
    return light_;
}

uint16_t VirtualHead::LedMask() const
{
    std::lock_guard<std::mutex> g(lock_);
    return light_.Mask;
}

uint16_t VirtualHead::LedPower() const
{
    std::lock_guard<std::mutex> g(lock_);
    return light_.Power;
}

QString VirtualHead::LedString() const
{
    std::lock_guard<std::mutex> g(lock_);
    return light_.LedString;
}

uint64_t VirtualHead::LightGeneration() const
{
    std::lock_guard<std::mutex> g(lock_);
    return generation_;
}

char VirtualHead::Flap() const
{
    std::lock_guard<std::mutex> g(lock_);
    return flap_;
}

void VirtualHead::SetFlap(char c)
{
    std::lock_guard<std::mutex> g(lock_);
    flap_ = c;
}

uint16_t VirtualHead::ReadWord(int address) const
{
    // Out-of-range addresses read as 0xFFFF, and writes to them are dropped, before the lock is
    // taken.
    if (address < 0 || address >= EEWords)
        return 0xFFFF;
    std::lock_guard<std::mutex> g(lock_);
    return eeprom_[address];
}

void VirtualHead::WriteWord(int address, uint16_t value)
{
    if (address < 0 || address >= EEWords)
        return;
    std::lock_guard<std::mutex> g(lock_);
    eeprom_[address] = value;
}

int VirtualHead::SerialNumber() const { return ReadWord(3); }

void VirtualHead::SetSerialNumber(int serial) { WriteWord(3, static_cast<uint16_t>(serial)); }

QString VirtualHead::VersionText() const { return QStringLiteral("KAVR3PRO CONTROLLER V") + QStringLiteral("2.10 SIM"); }

uint16_t VirtualHead::PackDate(int year, int month, int day)
{
    return static_cast<uint16_t>(((year - 2000) & 0x7F) << 9 | (month & 0x1F) << 4 | (day & 0x0F));
}

uint16_t VirtualHead::PackTime(int hour, int minute, int second)
{
    // Hour goes from bit 11, minute from bit 6 and second into the low six bits: PackTime(14, 30,
    // 15) gives 0x7000 + 0x780 + 0xF = 0x778F.
    return static_cast<uint16_t>((hour & 0x1F) << 11 | (minute & 0x1F) << 6 | (second & 0x3F));
}

VirtualHead &TheVirtualHead()
{
    // A function-local static, built with the factory EEPROM on the first call; every caller gets
    // the same head.
    static VirtualHead head;
    return head;
}
