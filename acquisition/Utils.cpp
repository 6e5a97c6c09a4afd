/*
 * Converts byte arrays to and from upper-case hexadecimal text, and lays a TGUID out as 16 bytes
 * so that it can be written as 32 digits and read back.
 */
#include "Utils.h"

#include <cstring>

QString BinToHexStr(const QByteArray &bin)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bin.size() * 2);
    for (char ch : bin) {
        // The cast to uint8_t keeps bytes above 0x7F from going negative, so both shifts index
        // 0..15; byte 0xA5 gives 'A' then '5'.
        const auto b = uint8_t(ch);
        out += QLatin1Char(digits[b >> 4]);
        out += QLatin1Char(digits[b & 15]);
    }
    return out;
}

uint8_t HexCharValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return uint8_t(u - '0');
    if (u >= 'A' && u <= 'F')
        return uint8_t(u - 'A' + 10);
    if (u >= 'a' && u <= 'f')
        return uint8_t(u - 'a' + 10);
    return 255;
}

QByteArray HexStrToBin(const QString &hex)
{
    // An odd text such as "ABC" is read as "0ABC", giving bytes 0x0A, 0xBC.
    const QString s = (hex.size() % 2) ? QStringLiteral("0") + hex : hex;
    QByteArray out(s.size() / 2, '\0');
    for (int i = 0; i < out.size(); ++i) {
        const uint8_t hi = HexCharValue(s[2 * i]), lo = HexCharValue(s[2 * i + 1]);
        // Breaking keeps the array at full size, so the bytes after a bad pair stay zero.
        if (hi > 15 || lo > 15)
            break;
        out[i] = char((hi << 4) | lo);
    }
    return out;
}

static QByteArray guidBytes(const TGUID &g)
{
    QByteArray b(16, '\0');
    // Each field is written low byte first: D1 = 0x11223344 gives bytes 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        b[i] = char((g.D1 >> (8 * i)) & 0xFF);
    for (int i = 0; i < 2; ++i) {
        b[4 + i] = char((g.D2 >> (8 * i)) & 0xFF);
        b[6 + i] = char((g.D3 >> (8 * i)) & 0xFF);
    }
    std::memcpy(b.data() + 8, g.D4, 8);
    return b;
}

QString GUIDToHexStr(const TGUID &g)
{
    return BinToHexStr(guidBytes(g));
}

TGUID HexStrToGUID(const QString &hex)
{
    QByteArray b = HexStrToBin(hex);
    // Pads a short text with zero bytes and cuts a long one to exactly 16, so any input yields a
    // GUID.
    b.resize(16, '\0');
    auto u = [&](int i) { return uint32_t(uint8_t(b[i])); };
    TGUID g;
    g.D1 = u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
    g.D2 = uint16_t(u(4) | (u(5) << 8));
    g.D3 = uint16_t(u(6) | (u(7) << 8));
    std::memcpy(g.D4, b.constData() + 8, 8);
    return g;
}
