// Hexadecimal and GUID text helpers of the capture settings' text form.
#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

struct TGUID {
    uint32_t D1 = 0;
    uint16_t D2 = 0;
    uint16_t D3 = 0;
    uint8_t D4[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    bool operator==(const TGUID &o) const = default;
};

// Two upper-case hexadecimal digits per byte.
QString BinToHexStr(const QByteArray &bin);
// Value of one hexadecimal digit; 255 for any other character.
uint8_t HexCharValue(QChar c);
// Inverse of BinToHexStr: (length + 1) div 2 bytes, zero at first; an odd
// text is read with a "0" in front; conversion stops at the first pair that
// holds a non-digit, leaving the rest zero.
QByteArray HexStrToBin(const QString &hex);
// 32 digits, two per byte of the GUID in memory order (fields low byte first).
QString GUIDToHexStr(const TGUID &g);
TGUID HexStrToGUID(const QString &hex);
