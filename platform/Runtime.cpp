#include "Runtime.h"

#include <cstdio>
#include <cstring>

namespace plat {

QString FormatFixed(long double value, int width, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 18)
        decimals = 18;
    if (std::isnan(value))
        return QStringLiteral("NAN").rightJustified(width, QLatin1Char(' '));
    if (std::isinf(value))
        return (value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF")).rightJustified(width, QLatin1Char(' '));
    // Take the decimal expansion with more digits than needed, then round the
    // decimal text half away from zero (not the binary value ties-to-even).
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*Lf", decimals + 3, fabsl(value));
    // Find the 17-18 significant digits the 80-bit value really carries, so that
    // 2.675 (stored as 2.67499999...) rounds like the original runtime: it
    // formats from an 18-digit decimal representation.
    char sig[64];
    std::snprintf(sig, sizeof sig, "%.17Le", fabsl(value));
    // Rebuild the value from its 18 significant digits and format that with extra digits.
    long double v18 = std::strtold(sig, nullptr);
    std::snprintf(buf, sizeof buf, "%.*Lf", decimals + 4, v18);
    std::string s(buf);
    const size_t dot = s.find('.');
    std::string intPart = s.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    // Decide rounding from the digit after the kept decimals.
    const bool up = frac.size() > size_t(decimals) && frac[decimals] >= '5';
    std::string digits = intPart + frac.substr(0, decimals);
    if (up) {
        int i = int(digits.size()) - 1;
        while (i >= 0) {
            if (digits[i] == '9') {
                digits[i] = '0';
                --i;
            } else {
                ++digits[i];
                break;
            }
        }
        if (i < 0)
            digits.insert(digits.begin(), '1');
    }
    const size_t intLen = digits.size() - size_t(decimals);
    std::string out = digits.substr(0, intLen);
    if (decimals > 0)
        out += "." + digits.substr(intLen);
    bool allZero = true;
    for (char c : out)
        if (c >= '1' && c <= '9')
            allZero = false;
    if (value < 0 && !allZero)
        out.insert(out.begin(), '-');
    return QString::fromLatin1(out.c_str()).rightJustified(width, QLatin1Char(' '));
}

} // namespace plat
