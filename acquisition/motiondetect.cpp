/*
 * Detects motion by comparing each frame byte for byte with the stored previous frame, which it
 * then replaces. A pixel's change is its largest channel difference, and pixels at or over the
 * sensitivity are counted. feedRows walks the rows through compareRow, which uses a 16-pixel SSSE3
 * body for 24-bit frames when the processor has it and the plain loop for the rest. The count, set
 * against the tolerance, drives motionBegin and motionEnd with a hold time read from Now. The
 * bitmap class primes the stored frame without events and paints the mask back onto a bitmap.
 */
#include "motiondetect.h"
#include "CpuLevel.h"

#include <QDateTime>

#include <algorithm>
#include <cstdlib>

#if defined(KAVR_CPU_X86)
#include <immintrin.h>
#endif

namespace {

// The running figures of one frame's comparison.
struct RowTally {
    uint64_t lightness = 0;
    uint32_t changed = 0;
    uint8_t maxDiff = 0;
};

// The comparison pixel by pixel: the largest byte difference of a pixel is
// its change; the stored frame takes the new bytes. This is the reference the
// vector body is checked against.
void ComparePixels(const uint8_t *row, int count, int res, uint8_t sensivity, bool lightness, bool newOnly,
                   uint8_t *frame, uint8_t *mask, RowTally &t)
{
    // Example with res 3: stored 10,20,30 and new 12,50,25 give differences 2, 30 and 5, so the
    // change is 30. With sensitivity 25 the pixel counts and its mask byte becomes 30.
    for (int x = 0; x < count; ++x) {
        int d = 0;
        for (int k = 0; k < res; ++k) {
            const uint8_t v = *row++;
            d = std::max(d, std::abs(int(*frame) - int(v)));
            *frame++ = v;
            if (lightness)
                t.lightness += v;
        }
        t.maxDiff = uint8_t(std::max<int>(t.maxDiff, d));
        if (d >= sensivity)
            ++t.changed;
        if (mask) {
            // In new-only mode, a pixel over the threshold both now and in the previous mask is
            // written as 0, so a pixel that keeps changing is marked only on its first frame.
            if (newOnly && d >= sensivity && *mask >= sensivity)
                d = 0; // only newly changed pixels stay marked
            *mask++ = uint8_t(d);
        }
    }
}

#if defined(KAVR_CPU_X86)
// Which byte of the three 16-byte loads of 16 pixels holds channel c of each
// pixel (-1 where another load holds it), made once.
struct ChannelPicks {
    alignas(16) int8_t pick[3][3][16];
    ChannelPicks()
    {
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                for (int p = 0; p < 16; ++p) {
                    // Example: channel 2 of pixel 5 is byte 17, which lies in load 1 at position
                    // 1. So pick[2][1][5] is 1, while pick[2][0][5] and pick[2][2][5] are -1; a
                    // shuffle index with its top bit set yields zero.
                    const int b = 3 * p + c;
                    pick[c][k][p] = int8_t(b / 16 == k ? b % 16 : -1);
                }
    }
};

// 24-bit frames, 16 pixels per step: the byte differences of a pixel's three
// channels gathered into one vector per channel, their maximum the pixel's
// change. Returns the pixels done; the caller compares the rest one by one.
__attribute__((target("ssse3"))) int ComparePixels24Ssse3(const uint8_t *row, int count, uint8_t sensivity,
                                                          bool lightness, bool newOnly, uint8_t *frame,
                                                          uint8_t *mask, RowTally &t)
{
    static const ChannelPicks picks;
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi8(1), sens = _mm_set1_epi8(char(sensivity));
    __m128i light = zero, changed = zero, largest = zero;
    int x = 0;
    // Only whole groups of 16 pixels are done, so a width of 40 returns 32 and the caller compares
    // the last 8. row and frame advance 48 bytes per group, while mask is indexed by x.
    for (; x + 16 <= count; x += 16, row += 48, frame += 48) {
        __m128i d[3];
        for (int k = 0; k < 3; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + 16 * k));
            const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i *>(frame + 16 * k));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(frame + 16 * k), v);
            // Absolute difference of unsigned bytes: one of the two saturating subtractions is
            // always zero.
            d[k] = _mm_or_si128(_mm_subs_epu8(v, f), _mm_subs_epu8(f, v));
            if (lightness)
                light = _mm_add_epi64(light, _mm_sad_epu8(v, zero));
        }
        __m128i px = zero;
        for (int c = 0; c < 3; ++c) {
            __m128i ch = zero;
            // Each pixel's byte lives in exactly one load and the other picks give zero, so the OR
            // gathers channel c of all 16 pixels.
            for (int k = 0; k < 3; ++k)
                ch = _mm_or_si128(ch, _mm_shuffle_epi8(d[k], _mm_load_si128(
                                                                 reinterpret_cast<const __m128i *>(picks.pick[c][k]))));
            px = _mm_max_epu8(px, ch);
        }
        largest = _mm_max_epu8(largest, px);
        const __m128i over = _mm_cmpeq_epi8(_mm_max_epu8(px, sens), px); // px >= sensivity
        // Turns each all-ones byte into 1 and sums them, counting the pixels at or over the
        // threshold.
        changed = _mm_add_epi64(changed, _mm_sad_epu8(_mm_and_si128(over, one), zero));
        if (mask) {
            __m128i m = px;
            if (newOnly) {
                const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i *>(mask + x));
                const __m128i oldOver = _mm_cmpeq_epi8(_mm_max_epu8(old, sens), old);
                // Matches the plain loop: pixels over the threshold both now and in the old mask
                // are cleared.
                m = _mm_andnot_si128(_mm_and_si128(over, oldOver), px);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i *>(mask + x), m);
        }
    }
    alignas(16) uint64_t l[2], n[2];
    alignas(16) uint8_t m[16];
    _mm_store_si128(reinterpret_cast<__m128i *>(l), light);
    _mm_store_si128(reinterpret_cast<__m128i *>(n), changed);
    _mm_store_si128(reinterpret_cast<__m128i *>(m), largest);
    t.lightness += l[0] + l[1];
    t.changed += uint32_t(n[0] + n[1]);
    t.maxDiff = std::max(t.maxDiff, *std::max_element(m, m + 16));
    return x;
}
#endif

} // namespace

// Now gives wall-clock milliseconds, and every hold-time check goes through it.
TMotionDetect::TMotionDetect(QObject *AOwner) : QObject(AOwner), Now([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

void TMotionDetect::reset()
{
    // Clears only the results; the stored frame and mask are kept.
    hasMotion = false;
    value = 0;
    lightness = 0;
    maxDiff = 0;
}

void TMotionDetect::setSize(uint16_t w, uint16_t h)
{
    // Both buffers are zeroed, so the next frame is compared against black. The current bytes per
    // pixel set the frame size, which is why setPixelFormat calls this again.
    reset();
    fWidth = w;
    fHeight = h;
    const size_t n = size_t(w) * size_t(h);
    pMotionMask.assign(n, 0);
    pLastFrame.assign(n * res, 0);
}

void TMotionDetect::setTolerance(int64_t v)
{
    // Fewer than 10 changed pixels can never start motion.
    fTolerance = uint32_t(std::clamp<int64_t>(v, 10, 2147483647));
}

void TMotionDetect::setSensivity(int v)
{
    // At least 1, so a pixel must actually change to count.
    fSensivity = uint8_t(std::clamp(v, 1, 255));
}

void TMotionDetect::setDetectionSecs(int v)
{
    fDetectionSecs = uint8_t(std::clamp(v, 1, 5));
}

void TMotionDetect::setPixelFormat(TPixelFormat f)
{
    // Formats other than 8, 16 and 32 bit become 24-bit with 3 bytes per pixel, and the buffers
    // are rebuilt, discarding the stored frame.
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
    // The hold counts from the start of motion and is not renewed while motion goes on. With 2
    // seconds, motion starting at 0 ms ends at the first quiet frame after 2000 ms.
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
    RowTally t;
    // The running totals travel through the tally and back, so each row adds to the whole frame's
    // totals.
    t.lightness = lh;
    t.changed = vl;
    t.maxDiff = maxDiff;
    const bool newOnly = showMask == smMotionNew;
    int done = 0;
#if defined(KAVR_CPU_X86)
    if (res == 3 && cpu::Has(cpu::Level::SSSE3))
        done = ComparePixels24Ssse3(row, width, fSensivity, detectLightness, newOnly, frame, mask, t);
#endif
    // The plain loop takes the pixels the vector body left, or the whole row.
    ComparePixels(row + size_t(done) * res, width - done, res, fSensivity, detectLightness, newOnly,
                  frame + size_t(done) * res, mask ? mask + done : nullptr, t);
    // Both pointers advance by a full row, so the next row starts in the right place whatever the
    // split.
    frame += size_t(width) * res;
    if (mask)
        mask += width;
    lh = t.lightness;
    vl = t.changed;
    maxDiff = t.maxDiff;
}

bool TMotionDetect::feedRows(int w, int h, TPixelFormat format, const std::function<const uint8_t *(int y)> &rowAt)
{
    // A size change rebuilds the buffers first, so the frame that brings it is compared against
    // black.
    if (w != fWidth || h != fHeight)
        setSize(uint16_t(w), uint16_t(h));
    // Frames of another pixel format, or under 2 pixels in either direction, are refused; the
    // format must be set beforehand.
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
    // Mean byte value: a 4 by 2 24-bit frame whose bytes sum to 2400 gives 2400 / 24 = 100.
    lightness = uint8_t(lh / (uint64_t(w) * uint64_t(h) * res));
    if (!hasMotion && value >= fTolerance) {
        // While init is set, the frame is only stored and no begin event fires.
        if (!init)
            motionBegin();
    } else if (hasMotion && value < fTolerance && Now() > endTick) {
        motionEnd();
    }
    return true;
}

void TMotionDetect_bmp::initialize(TBitmap &bmp)
{
    // Stores the first frame without a begin event, then clears the results it produced;
    // onFeedFrame is still called for it.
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
    // Fails before any frame size is set, or for a size under 2 by 2.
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
                // Pixels over the sensitivity add their value to byte 2 and clear bytes 0 and 1. A
                // pixel exactly at the sensitivity counts as changed but falls through here, and
                // is painted on byte 1 only in full-mask mode.
                if (m > fSensivity) {
                    p[2] = uint8_t(std::min(p[2] + m, 255));
                    p[0] = p[1] = 0;
                } else if (showMask == smFullMask) {
                    p[1] = uint8_t(std::min(p[1] + m, 255));
                    p[0] = p[2] = 0;
                }
            }
            // Copies the stored frame's bytes into the bitmap, at most three per pixel.
            if (rePaint)
                for (int k = 0; k < std::min<int>(res, bpp); ++k)
                    p[k] = stored[size_t(x) * res + k];
        }
    }
    if (onGetImage)
        onGetImage(bmp);
    return true;
}
