// TCanvas: GDI-style drawing on a TBitmap (filled in by the platform layer).
#pragma once
#include "Types.h"

class TBitmap;

class TCanvas {
public:
    explicit TCanvas(TBitmap &bitmap) : bmp_(bitmap) {}

private:
    TBitmap &bmp_;
};
