// The capture tags: capture parameters in the first bytes of the last pixel row.
#include "CaptureTags.h"

namespace {

// Bytes the tags occupy (pixels 0 to 12 of the row).
constexpr int kTagBytes = 37;

// The tag row is the last scan line, and it must hold 37 bytes: a bitmap with no rows, or narrower
// than 13 pixels (12 x 3 = 36 bytes), gets null, and every tag call then does nothing.
uint8_t *tagRow(TBitmap &b)
{
    if (b.Height() < 1 || b.Width() * 3 < kTagBytes)
        return nullptr; // too small to carry tags
    return b.ScanLine(b.Height() - 1);
}

const uint8_t *tagRow(const TBitmap &b)
{
    if (b.Height() < 1 || b.Width() * 3 < kTagBytes)
        return nullptr;
    return b.ScanLine(b.Height() - 1);
}

// Sets all three bytes of the pixel that starts at byte at to v; the readers look only at the
// first of them.
void put3(uint8_t *row, int at, uint8_t v)
{
    row[at] = row[at + 1] = row[at + 2] = v;
}

} // namespace

void CaptureTags::SetPPI(TBitmap &ToBit, uint16_t PPI, uint8_t SCS, uint8_t Gain, uint8_t ptype, uint8_t gbr,
                         uint8_t br, uint8_t ct, uint8_t sh, ImgTypes aType, int aColor)
{
    uint8_t *r = tagRow(ToBit);
    if (!r)
        return;
    put3(r, 0, 'P');
    put3(r, 3, 'P');
    put3(r, 6, 'I');
    // The 16-bit PPI goes low byte first: 1200 (0x04B0) stores 176 in pixel 3 and 4 in pixel 4.
    put3(r, 9, uint8_t(PPI & 0xFF));
    put3(r, 12, uint8_t(PPI >> 8));
    put3(r, 15, SCS);
    put3(r, 18, Gain);
    // The type goes in the low nibble and the colour in the high one, so a colour above 15 loses
    // its upper bits.
    put3(r, 21, uint8_t(((aColor << 4) | int(aType)) & 0xFF));
    r[30] = 'T';
    r[31] = ptype;
    r[32] = 'B';
    r[33] = gbr;
    r[34] = br;
    r[35] = ct;
    r[36] = sh;
}

bool CaptureTags::GetPPI(const TBitmap &FromBit, uint16_t &PPI, uint8_t &SCS, uint8_t &Gain, uint8_t &ptype,
                         uint8_t &gbr, uint8_t &br, uint8_t &ct, uint8_t &sh, ImgTypes &aType, int &aColor)
{
    const uint8_t *r = tagRow(FromBit);
    // Only the first byte of each of the three marker pixels is checked; on false the outputs keep
    // the caller's values.
    if (!r || r[0] != 'P' || r[3] != 'P' || r[6] != 'I')
        return false;
    PPI = uint16_t(r[12] * 256 + r[9]);
    SCS = r[15];
    Gain = r[18];
    // Nibble values 8 to 15 are no image type and read as unknown.
    const int t = r[21] & 15;
    aType = t <= 7 ? ImgTypes(t) : unknown;
    aColor = r[21] >> 4;
    // Without the 'T' marker ptype reads as 255; without the 'B' marker the brightness fields take
    // 20, 100 and 30.
    ptype = r[30] == 'T' ? r[31] : 255;
    if (r[32] == 'B') {
        gbr = r[33];
        br = r[34];
        ct = r[35];
        sh = r[36] > 20 ? 0 : r[36];
    } else {
        gbr = 20;
        br = 100;
        ct = 30;
    }
    return true;
}

void CaptureTags::SetTHRGB(TBitmap &Tobit, uint8_t THR, uint8_t THG, uint8_t THB)
{
    if (uint8_t *r = tagRow(Tobit)) {
        r[24] = THR;
        r[25] = THG;
        r[26] = THB;
    }
}

int CaptureTags::GetTHRGB(const TBitmap &FromBit, uint8_t &THR, uint8_t &THG, uint8_t &THB)
{
    const uint8_t *r = tagRow(FromBit);
    if (!r)
        return 0;
    THR = r[24];
    THG = r[25];
    THB = r[26];
    // The nonzero thresholds pick a code: all three give 4, red and green give 3, green without
    // red gives 1, blue alone gives 2, and red without green, or none at all, gives 0.
    if (THR && THG && THB)
        return 4;
    if (THR && THG)
        return 3;
    if (THR)
        return 0;
    if (THG)
        return 1;
    if (THB)
        return 2;
    return 0;
}

void CaptureTags::SetContrastRGB(TBitmap &Tobit, uint8_t THR, uint8_t THG, uint8_t THB)
{
    if (uint8_t *r = tagRow(Tobit)) {
        r[27] = THR;
        r[28] = THG;
        r[29] = THB;
    }
}

void CaptureTags::GetContrastRGB(const TBitmap &FromBit, uint8_t &R, uint8_t &G, uint8_t &B)
{
    if (const uint8_t *r = tagRow(FromBit)) {
        R = r[27];
        G = r[28];
        B = r[29];
    }
}
