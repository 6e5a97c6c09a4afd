// The capture tags: the capture parameters a captured picture carries in the
// first bytes of its last pixel row (resolution, shutter, gain, plate type,
// brightness, contrast, sharpness, page, colour, the channel thresholds and
// contrasts), so a stored picture can be analysed as it was captured.
#pragma once
#include "Graphics.h"

#include <cstdint>

enum ImgTypes { unknown, transmission, reflection, shapeimg, colorprint, hole, ucimg, other };

struct CaptureTags {
    static void SetPPI(TBitmap &ToBit, uint16_t PPI, uint8_t SCS, uint8_t Gain, uint8_t ptype, uint8_t gbr,
                       uint8_t br, uint8_t ct, uint8_t sh, ImgTypes aType, int aColor);
    static bool GetPPI(const TBitmap &FromBit, uint16_t &PPI, uint8_t &SCS, uint8_t &Gain, uint8_t &ptype,
                       uint8_t &gbr, uint8_t &br, uint8_t &ct, uint8_t &sh, ImgTypes &aType, int &aColor);
    static void SetTHRGB(TBitmap &Tobit, uint8_t THR, uint8_t THG, uint8_t THB);
    static int GetTHRGB(const TBitmap &FromBit, uint8_t &THR, uint8_t &THG, uint8_t &THB);
    static void SetContrastRGB(TBitmap &Tobit, uint8_t THR, uint8_t THG, uint8_t THB);
    static void GetContrastRGB(const TBitmap &FromBit, uint8_t &R, uint8_t &G, uint8_t &B);
};
