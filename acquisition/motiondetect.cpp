#include "motiondetect.h"

#include <QDateTime>

#include <algorithm>
#include <cstdlib>

TMotionDetect::TMotionDetect(QObject *AOwner) : QObject(AOwner), Now([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

void TMotionDetect::reset()
{
    hasMotion = false;
    value = 0;
    lightness = 0;
    maxDiff = 0;
}

void TMotionDetect::setSize(uint16_t w, uint16_t h)
{
    reset();
    fWidth = w;
    fHeight = h;
    const size_t n = size_t(w) * size_t(h);
    pMotionMask.assign(n, 0);
    pLastFrame.assign(n * res, 0);
}

void TMotionDetect::setTolerance(int64_t v)
{
    fTolerance = uint32_t(std::clamp<int64_t>(v, 10, 2147483647));
}

void TMotionDetect::setSensivity(int v)
{
    fSensivity = uint8_t(std::clamp(v, 1, 255));
}

void TMotionDetect::setDetectionSecs(int v)
{
    fDetectionSecs = uint8_t(std::clamp(v, 1, 5));
}

void TMotionDetect::setPixelFormat(TPixelFormat f)
{
    switch (f) {
    case pf8bit:
        res = 1;
        break;
    case pf16bit:
        res = 2;
        break;
    case pf32bit:
        res = 4;
        break;
    default:
        f = pf24bit;
        res = 3;
        break;
    }
    fPixelFormat = f;
    setSize(fWidth, fHeight);
}

void TMotionDetect::motionBegin()
{
    hasMotion = true;
    endTick = Now() + int64_t(fDetectionSecs) * 1000;
    if (onMotionBegin)
        onMotionBegin(this);
}

void TMotionDetect::motionEnd()
{
    hasMotion = false;
    if (onMotionEnd)
        onMotionEnd(this);
}

void TMotionDetect::compareRow(const uint8_t *row, int width, uint8_t *&frame, uint8_t *&mask)
{
    for (int x = 0; x < width; ++x) {
        int d = 0;
        for (int k = 0; k < res; ++k) {
            const uint8_t v = *row++;
            d = std::max(d, std::abs(int(*frame) - int(v)));
            *frame++ = v;
            if (detectLightness)
                lh += v;
        }
        maxDiff = uint8_t(std::max<int>(maxDiff, d));
        if (d >= fSensivity)
            ++vl;
        if (mask) {
            if (showMask == smMotionNew && d >= fSensivity && *mask >= fSensivity)
                d = 0; // only newly changed pixels stay marked
            *mask++ = uint8_t(d);
        }
    }
}

bool TMotionDetect::feedRows(int w, int h, TPixelFormat format, const std::function<const uint8_t *(int y)> &rowAt)
{
    if (w != fWidth || h != fHeight)
        setSize(uint16_t(w), uint16_t(h));
    if (format != fPixelFormat || w < 2 || h < 2)
        return false;
    if (pLastFrame.size() < size_t(w) * size_t(h) * res || pMotionMask.size() < size_t(w) * size_t(h))
        return false;
    maxDiff = 0;
    vl = 0;
    lh = 0;
    uint8_t *frame = pLastFrame.data();
    uint8_t *mask = showMask != smNone ? pMotionMask.data() : nullptr;
    for (int y = 0; y < h; ++y)
        compareRow(rowAt(y), w, frame, mask);
    value = vl;
    lightness = uint8_t(lh / (uint64_t(w) * uint64_t(h) * res));
    if (!hasMotion && value >= fTolerance) {
        if (!init)
            motionBegin();
    } else if (hasMotion && value < fTolerance && Now() > endTick) {
        motionEnd();
    }
    return true;
}

void TMotionDetect_bmp::initialize(TBitmap &bmp)
{
    init = true;
    feedFrame(bmp);
    init = false;
    reset();
}

bool TMotionDetect_bmp::feedFrame(TBitmap &bmp)
{
    const TBitmap &b = bmp;
    if (!feedRows(bmp.Width(), bmp.Height(), bmp.PixelFormat(), [&b](int y) { return b.ScanLine(y); }))
        return false;
    if (onFeedFrame)
        onFeedFrame(bmp);
    return true;
}

bool TMotionDetect_bmp::getImage(TBitmap &bmp, bool rePaint)
{
    if (fWidth < 2 || fHeight < 2 || pLastFrame.empty())
        return false;
    bmp.SetPixelFormat(fPixelFormat);
    bmp.SetSize(fWidth, fHeight);
    const int bpp = 3; // the bitmap's bytes per pixel
    const bool paint = showMask != smNone && res >= 3;
    for (int y = 0; y < fHeight; ++y) {
        uint8_t *row = bmp.ScanLine(y);
        const uint8_t *mask = pMotionMask.data() + size_t(y) * fWidth;
        const uint8_t *stored = pLastFrame.data() + size_t(y) * fWidth * res;
        for (int x = 0; x < fWidth; ++x) {
            uint8_t *p = row + bpp * x;
            if (paint) {
                const int m = mask[x];
                if (m > fSensivity) {
                    p[2] = uint8_t(std::min(p[2] + m, 255));
                    p[0] = p[1] = 0;
                } else if (showMask == smFullMask) {
                    p[1] = uint8_t(std::min(p[1] + m, 255));
                    p[0] = p[2] = 0;
                }
            }
            if (rePaint)
                for (int k = 0; k < std::min<int>(res, bpp); ++k)
                    p[k] = stored[size_t(x) * res + k];
        }
    }
    if (onGetImage)
        onGetImage(bmp);
    return true;
}
