// TMotionDetect: tells whether consecutive frames differ. It keeps a copy of
// the last frame, counts the pixels that changed by at least `sensivity`,
// reports the start of motion when that count reaches `tolerance` and its end
// on the first quiet frame after the hold time; it keeps a per-pixel change
// mask that can be painted over a bitmap. TMotionDetect_bmp takes TBitmap frames.
#pragma once
#include "Graphics.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

enum TShowMask { smNone, smFullMask, smMotion, smMotionNew };

class TMotionDetect : public QObject {
public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    explicit TMotionDetect(QObject *AOwner = nullptr);
    ~TMotionDetect() override = default;

    void reset();
    virtual void setSize(uint16_t w, uint16_t h);

    uint32_t tolerance() const { return fTolerance; }
    void setTolerance(int64_t v);
    uint8_t sensivity() const { return fSensivity; }
    void setSensivity(int v);
    uint8_t detectionSecs() const { return fDetectionSecs; }
    void setDetectionSecs(int v);
    TPixelFormat pixelFormat() const { return fPixelFormat; }
    void setPixelFormat(TPixelFormat f);
    TShowMask showMask = smMotion;
    bool detectLightness = true;
    uint16_t width() const { return fWidth; }
    uint16_t height() const { return fHeight; }

    TNotifyEvent onMotionBegin, onMotionEnd;

    bool hasMotion = false;
    uint8_t maxDiff = 0;
    uint32_t value = 0;
    uint8_t lightness = 0;

    // Milliseconds of the clock that times the hold; replaceable for tests.
    std::function<int64_t()> Now;

protected:
    virtual void motionBegin();
    virtual void motionEnd();
    // Compares one row with the stored frame and stores it; advances both cursors.
    virtual void compareRow(const uint8_t *row, int width, uint8_t *&frame, uint8_t *&mask);
    // Shared by the frame kinds: compares the rows of a frame given top row first.
    bool feedRows(int w, int h, TPixelFormat format, const std::function<const uint8_t *(int y)> &rowAt);

    uint8_t res = 3;
    int64_t endTick = 0;
    uint64_t lh = 0;
    uint32_t vl = 0;
    bool init = false;
    uint8_t fDetectionSecs = 3;
    std::vector<uint8_t> pLastFrame;
    std::vector<uint8_t> pMotionMask;
    uint16_t fWidth = 0, fHeight = 0;
    uint32_t fTolerance = 1000;
    uint8_t fSensivity = 32;
    TPixelFormat fPixelFormat = pf24bit;
};

class TMotionDetect_bmp : public TMotionDetect {
public:
    using TMotionEventBmp = std::function<void(TBitmap &bmp)>;
    using TMotionDetect::TMotionDetect;

    // Takes bmp as the reference frame without motion events.
    void initialize(TBitmap &bmp);
    virtual bool feedFrame(TBitmap &bmp);
    virtual bool getImage(TBitmap &bmp, bool rePaint);

    TMotionEventBmp onFeedFrame, onGetImage;
};
