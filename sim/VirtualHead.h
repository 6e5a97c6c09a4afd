// VirtualHead: the state of the built-in measuring head — its LEDs, its flap
// and its EEPROM. The head simulator changes it from the serial commands it
// receives; the simulated camera reads the LEDs on its streaming thread, so
// every access takes the head's lock.
#pragma once
#include <QString>

#include <array>
#include <cstdint>
#include <mutex>

// The lighting the head shows at one moment.
struct THeadLight {
    uint16_t Mask = 0;  // LED bits: 8000 blue, 4000 green, 2000 red, 1000 32°, 0800 IR, 0400/0200/0100 90° a/b/c, 0040 transmission
    uint16_t Power = 0; // LED power as sent
    QString LedString = QStringLiteral("00000000");
};

class VirtualHead {
public:
    static constexpr int EEWords = 64;

    // LED bits of the mask.
    enum : uint16_t {
        LedBlue = 0x8000, LedGreen = 0x4000, LedRed = 0x2000, Led32 = 0x1000, LedIR = 0x0800,
        Led90a = 0x0400, Led90b = 0x0200, Led90c = 0x0100, LedTrans = 0x0040,
    };

    // A head as delivered: serial number 1234, hardware 01.01, flap at '1',
    // LEDs off, calibrated 05.03.2024 14:30:15, factory values in the EEPROM.
    VirtualHead();

    // Takes an LED string of eight hex digits (mask, then power). Anything
    // else is refused and leaves the LEDs as they were.
    bool SetLedString(const QString &s);
    THeadLight Light() const;
    uint16_t LedMask() const;
    uint16_t LedPower() const;
    QString LedString() const;
    // Counts every accepted LED change; a reader can tell whether the light changed.
    uint64_t LightGeneration() const;

    // Flap position as the head reports it: '1', '2', '3'.
    char Flap() const;
    void SetFlap(char c);

    // EEPROM words 0..63; reading outside gives FFFF, writing outside is ignored.
    uint16_t ReadWord(int address) const;
    void WriteWord(int address, uint16_t value);
    int SerialNumber() const;
    void SetSerialNumber(int serial);

    // The head's answer to the version query.
    QString VersionText() const;

    // Date and time words in the head's packing: day bits 0-3, month 4-8,
    // year - 2000 bits 9-15; seconds bits 0-5, minutes 6-10, hours 11-15.
    static uint16_t PackDate(int year, int month, int day);
    static uint16_t PackTime(int hour, int minute, int second);

private:
    mutable std::mutex lock_;
    THeadLight light_;
    uint64_t generation_ = 0;
    char flap_ = '1';
    std::array<uint16_t, EEWords> eeprom_{};
};

// The program's one built-in head, used by the head simulator and the
// simulated camera when the simulator is switched on.
VirtualHead &TheVirtualHead();
