// TFrmPreview: the camera preview host and its frame-driven capture state machine.
// A window that is never shown: it hosts the one capture control gCap, opens
// the camera, and routes every grabbed frame by VideoStatus to the main
// window as a live frame, a captured frame or one frame of a series. It also
// writes and reads the capture tags and sends the camera settings.
#pragma once
#include "CaptureTags.h"
#include "Graphics.h"
#include "VCap.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

// Settings of one frame of an exposure series.
struct TCamSetting {
    QString sLED; // 8-hex-digit LED string, empty = leave the LEDs
    int Gain = 0;
    int Shutter = 0;
};

// What the preview host calls in other windows: the head's LED link and the
// driver list window. The program binds them when those windows exist; until
// then LED strings are only remembered.
struct TPreviewLinks {
    std::function<void(const QString &s)> SetLEDString;
    std::function<QString()> Light;
    std::function<void()> ClearDriverLists;
};
extern TPreviewLinks PreviewLinks;

// The capture tags (CaptureTags) are reached as TFrmPreview::SetPPI and kin.
class TFrmPreview : public QWidget, public CaptureTags {
    Q_OBJECT
public:
    explicit TFrmPreview(QWidget *parent = nullptr);
    ~TFrmPreview() override;

    TVideoCapture *gCap = nullptr;
    TGraphConfig *graphConfig = nullptr;
    int MyDrvIndex = -1;
    int MyRvIndex = -1;
    QString camera;
    int DriverStatus = 0;

    // 0 stopped, 1 start of the live picture, 2 live picture, 3 single capture,
    // 4 idle with the newest frame kept, 5..999 exposure series, >= 1000 frame
    // delay, -1 shut-down.
    int VideoStatus = 0;

    ImgTypes actType = unknown;
    TBitmap bmp_cam;
    bool gbCaptured = false;
    bool CapSemaphore = true;
    int myshutter = 0;
    int myGain = 0;
    bool myMirror = false;
    bool myFlip = false;
    int bmpcount = 0;
    int myskip = 0;
    TBitmap bmpscan[19];
    TCamSetting scam[19];

    int InitCam(int drvIndex, const QString &s, int RVIndex, int Shutter, int gain, bool Mirror, bool Flip);
    void Refresh(int shutter, int gain, bool Mirror, bool Flip, bool check);
    void StartCapture(int von, int count, int skip);
    // Notes the camera's shutter, gain, mirror, flip and the head's light
    // before a series recipe changes them; the series gives them back after
    // its last frame. A series armed without this call notes them itself.
    void KeepCameraForSeries();
    // The camera, the light or the sample changed now. A frame that was being
    // exposed meanwhile shows neither the old nor the new state, so a single
    // capture takes a frame exposed wholly afterwards: the second one the
    // camera delivers from now on.
    void SettingsChanged();
    void gCapBitmapGrabbed(TCapturedBitmap &CapturedImage);
    void gCapDeviceLost(QObject *Sender);

    // Camera settings through the camera's control interface.
    void SetShutterSpeed(int shutter, int gain, bool Mirror, bool Flip);
    void SetGain(int gain);
    void SetShutterGain(int shutter, int gain);
    void ResetCam();

private:
    // The camera and light a series found, given back when it ends.
    struct TSeriesHome {
        bool noted = false;   // KeepCameraForSeries ran for the series about to start
        bool pending = false; // a running series has something to give back
        int shutter = 0, gain = 0;
        bool mirror = false, flip = false;
        QString light;
    } seriesHome_;
    uint64_t settledFrom_ = 0; // the first frame number exposed after the last change
    void GiveCameraBack();
    void OpenAndStart(int shutter, int gain, bool Mirror, bool Flip);
    void SeriesStep(int s);
    void ShowLangMessage(int n);
    bool CameraChosen() const { return MyDrvIndex >= 0 && MyRvIndex >= 0; }
};

extern TFrmPreview *FrmPreview;
// Start value of the last series, handed on to CaptureImage.
extern int CaptureVon;
// Frames of the running series, 1..19.
extern int SeriesFrameCount;
// Subtracted from the gain when a plate type is written as XML, added back on reading.
extern int PlateTypeXMLGainOffset;
