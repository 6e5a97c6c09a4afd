// TVideoCapture: the capture control. It binds a camera chosen by its list
// name, builds the capture chain (camera, frame grabber, live picture drawn
// in the control), runs and stops the live preview and hands single grabbed
// frames to its owner: the camera's streaming thread copies an armed frame
// under the one lock and posts it; the GUI thread turns it into a 24-bit
// bitmap. Also the global device lists and the settings record TGraphConfig.
#pragma once
#include "Camera.h"
#include "Graphics.h"
#include "SysUtils.h"
#include "Utils.h"

#include <QStringList>
#include <QWidget>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QIODevice;

struct TVCapMode {
    TGUID MediaType;
    TGUID MediaSubType;
    int Width = 0;
    int Height = 0;
    int BitCount = 0;
    double FrameRate = 0;
    double MinFrameRate = 0;
    double MaxFrameRate = 0;
};

struct TACapMode {
    TGUID MediaType;
    TGUID MediaSubType;
    int SampleRate = 0;
    int SampleSize = 0;
    int Channels = 0;
    int AvgSampleRate = 0;
};

enum TDVResolution { dvrDontWorry, dvrFull, dvrHalf, dvrQuater, dvrDC };

enum TCaptureDialog {
    cdVFORMAT,
    cdVSOURCE,
    cdVDISPLAY,
    cdVCAPTURE,
    cdVCROSSBAR,
    cdTVTUNER,
    cdACAPTURE,
    cdACROSSBAR,
    cdTVAUDIO,
    cdVCAPTURE_PIN,
    cdVPREVIEW_PIN,
    cdACAPTURE_PIN,
    cdVCOMPRESSION,
    cdACOMPRESSION
};
// Set of TCaptureDialog, one bit per value.
using TCaptureDialogs = uint16_t;
inline bool InDialogs(TCaptureDialogs set, TCaptureDialog d) { return (set >> int(d)) & 1u; }
inline TCaptureDialogs DialogBit(TCaptureDialog d) { return TCaptureDialogs(1u << int(d)); }

// Media type identifiers of the capture formats.
TGUID MediaTypeVideo();
TGUID MediaSubTypeOf(const QString &name);
// "RGB24" for the RGB24 subtype, empty for an unknown one.
QString MediaSubTypeName(const TGUID &subtype);

// One device of a device list.
class TCapDeviceInfo {
public:
    TCapDeviceInfo(QString aDeviceName, QString aDeviceNameInList, plat::CameraMonikerPtr aMoniker)
        : DeviceName(std::move(aDeviceName)), DeviceNameInList(std::move(aDeviceNameInList)),
          Moniker(std::move(aMoniker))
    {
    }
    QString DeviceName;       // the friendly name
    QString DeviceNameInList; // friendly name, " (n)" added for the n-th of the same name
    plat::CameraMonikerPtr Moniker;
};
using TCapDeviceList = std::vector<std::unique_ptr<TCapDeviceInfo>>;

enum class TDeviceCategory { VideoInput, AudioInput, VideoCompressor, AudioCompressor };

extern TCapDeviceList VCapDevices;
extern TCapDeviceList ACapDevices;
extern TCapDeviceList VCompDevices;
extern TCapDeviceList ACompDevices;

// Fills one list from the devices of one category (the camera providers give
// the video inputs; audio sources and compressors stay empty lists).
void EnumDeviceCategory(TDeviceCategory category, TCapDeviceList &list);
void EnumVCapDevices();
void EnumACapDevices();
void EnumVCompDevices();
void EnumACompDevices();
void EnumAllDevices();
void ClearDeviceLists();
// List names of the video devices; enumerates again when Refresh or the list is empty.
QStringList GetVCapDeviceNames(bool Refresh);
int FindDeviceByMoniker(const TCapDeviceList &list, const plat::CameraMonikerPtr &moniker);
QString DeviceNameByMoniker(const TCapDeviceList &list, const plat::CameraMonikerPtr &moniker);
plat::CameraMonikerPtr MonikerByName(const TCapDeviceList &list, const QString &name);

// Installs the default providers once when none were set: the simulated
// camera first when the INI switch [SIMULATOR] ON is 1, then the real cameras.
void EnsureCameraProviders();
void InstallCameraProviders(bool simulator);
// [SIMULATOR] ON is set in the measuring host's INI (the program folder's
// when no host is installed).
bool SimulatorSwitchedOn();
std::shared_ptr<plat::CameraProvider> MakeQtCameraProvider();

class TGraphConfig {
public:
    TGraphConfig() { Clear(); }
    void Clear();
    QString SaveGraph() const;
    void RestoreGraph(const QString &layout);
    bool SaveGraphToStream(QIODevice *stream) const;
    bool RestoreGraphFromStream(QIODevice *stream);

    QString VCapSource, ACapSource, VComp, AComp;
    TACapMode ACapMode;
    TVCapMode VCapMode;
    QByteArray VCompState;
    bool WantCapture = false, WantPreview = false, WantBitmaps = false, WantAudio = false, WantDVAudio = false,
         WantAudioPreview = true;
    TPixelFormat PixelFormat = pf24bit;
    TDVResolution DVResolution = dvrFull;
    QString CaptureFileName;
    bool UseTempFile = false;
    QString TempCaptureFileName;
    bool DoPreallocFile = false;
    uint32_t PreallocFileSize = 0;
};

class EVideoCaptureError : public Exception {
public:
    using Exception::Exception;
};

// The bitmap made for each grabbed frame; it lives only during OnBitmapGrabbed.
class TCapturedBitmap : public TBitmap {
public:
    using TBitmap::TBitmap;
};

class TVideoCapture;

// Receives the frames on the camera's streaming thread.
class TSampleGrabberCB {
    friend class TVideoCapture;

public:
    explicit TSampleGrabberCB(TVideoCapture *control) : control_(control) {}
    // One sample: copied only when armed (one copy per arming), then posted.
    int BufferCB(double sampleTime, const uint8_t *buffer, size_t bufferLen);
    void DisableBufferAccess() { FLock.lock(); }
    void EnableBufferAccess() { FLock.unlock(); }
    bool GrabbingEnabled() const { return FEnable.load(); }
    void SetGrabbingEnabled(bool on) { FEnable.store(on); }
    const std::vector<uint8_t> &Buffer() const { return FBuffer; }
    size_t BufferLength() const { return FBuffLen; }
    // Frames the camera has delivered so far, grabbed or not (from any thread).
    uint64_t FramesDelivered() const { return FDelivered.load(); }
    QObject *Owner() const { return FOwner.load(); }
    void SetOwner(QObject *owner) { FOwner.store(owner); }

private:
    TVideoCapture *control_;
    std::vector<uint8_t> FBuffer;
    size_t FBuffLen = 0;
    std::atomic<QObject *> FOwner{nullptr};
    // Set by the GUI thread, read and cleared by the streaming thread: atomic,
    // so one arming yields exactly one copied frame.
    std::atomic<bool> FEnable{false};
    std::mutex FLock;
    std::atomic<uint64_t> FDelivered{0};
    uint64_t FGrabbedNo = 0; // the number of the frame in FBuffer, under FLock
};

class TVideoCapture : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;
    using TBitmapCapturedEvent = std::function<void(TCapturedBitmap &CapturedImage)>;

    explicit TVideoCapture(QWidget *AOwner = nullptr);
    ~TVideoCapture() override;

    bool Init();
    bool InitMFilters(const TGUID &COMGUID, const TGUID &CMOSGUID);
    void ChooseDevices(const QString &szVideo, const QString &szAudio, bool ForceGraphRebuild = false);
    void ChooseDevices(int numVideo, int numAudio, bool ForceGraphRebuild = false);
    void ChooseCompressors(const QString &szVideo, const QString &szAudio, bool ForceGraphRebuild = false);
    void ChooseCompressors(int numVideo, int numAudio, bool ForceGraphRebuild = false);
    bool StartPreview(bool showError);
    bool StopPreview();
    bool TestPreview();
    bool CaptureFrame();
    bool StartCapture(bool Dialog);
    bool StopCapture();
    bool ShowDialog(TCaptureDialog DialogType);
    bool SetVCapMode(int i);
    bool SetVCapMode(const TVCapMode &mode);
    bool SetACapMode(int i);
    bool SetACapMode(const TACapMode &mode);
    TVCapMode GetVCapModes(int i) const;
    static QString VCapModeText(const TVCapMode &mode);
    void SaveGraph(TGraphConfig *config);
    void RestoreGraph(const TGraphConfig *config);

    // Read-only state.
    bool Capturing() const { return FCapturing; }
    bool Previewing() const { return FPreviewing; }
    bool GraphBuilt() const { return FGraphBuilt; }
    bool IsDVSource() const { return false; }
    TCaptureDialogs Dialogs() const { return FDialogs; }
    QString VCapFriendlyName() const { return FVCapFriendlyName; }
    QString ACapFriendlyName() const { return FACapFriendlyName; }
    QString VCapName();
    QString ACapName();
    QString VCompName();
    QString ACompName();
    int VCapIndex();
    TVCapMode VCapMode() const;
    int VCapModeIdx() const;
    int VCapModeCount() const;
    TACapMode ACapMode() const { return {}; }
    int ACapModeIdx() const { return -1; }
    int ACapModeCount() const { return 0; }
    int FramesDropped() const { return 0; }
    int NotDropped() const { return 0; }
    plat::CameraControl *MCOMFilter() const { return COMFilter; }
    plat::CameraControl *MCMOSFilter() const { return CMOSFilter; }
    plat::CameraDevice *VCapFilter() const { return VCap.get(); }
    TSampleGrabberCB *GrabberCallback() const { return GrabberCB.get(); }
    // Frames the camera has delivered so far, and which of them the last
    // grabbed bitmap was (numbered from 1; 0 before the first).
    uint64_t FramesDelivered() const { return GrabberCB ? GrabberCB->FramesDelivered() : 0; }
    uint64_t GrabbedFrameNo() const { return lastGrabbedNo_; }

    // Properties.
    TDVResolution DVResolution() const { return FDVResolution; }
    void SetDVResolution(TDVResolution r);
    double FrameRate() const { return FFrameRate; }
    void SetFrameRate(double fps);
    bool UseFrameRate = false;
    bool WantBitmaps = true, WantAudio = true, WantDVAudio = true, WantAudioPreview = true, WantPreview = true,
         WantCapture = true;
    TPixelFormat BitmapPixelFormat = pf24bit;
    QString CaptureFileName;
    bool UseTempFile = false;
    QString TempCaptureFileName;
    bool UseTimeLimit = false;
    int TimeLimit = 0;
    bool DoPreallocFile = false;
    uint32_t PreallocFileSize = 1;

    // Events (all fire on the GUI thread).
    TNotifyEvent OnAborted, OnDeviceLost, OnChangeDevice, OnChangeCompressor, OnChangeVCapMode, OnChangeACapMode,
        OnCaptureProgress, OnStopCapture, OnStopPreview, OnStartCapture, OnStartPreview, OnFrameRendered;
    TBitmapCapturedEvent OnBitmapGrabbed;

    // Message numbers of the posted events.
    static constexpr int WM_GRAPHNOTIFY = 0x401;
    static constexpr int WM_FRAMEGRABBED = 0x402;
    static constexpr int WM_FRAMERENDERED = 0x403;
    // Posts a message to the control (safe from any thread); wParam identifies the sender.
    void PostMessage(int msg, const void *wParam, int code = 0);

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    friend class TSampleGrabberCB;
    bool CreateCaptureFilters();
    bool BuildGraph();
    void TearDownGraph();
    void RebuildGraphForNewDevices();
    void ReleaseFilters();
    void ResetGraphState();
    void SetDeviceMonikers(plat::CameraMonikerPtr video, plat::CameraMonikerPtr audio, bool force);
    void SetCompressorMonikers(plat::CameraMonikerPtr video, plat::CameraMonikerPtr audio, bool force);
    void UpdateDialogs();
    void HandleFrameGrabbed(const void *wParam);
    void HandleGraphEvents();
    void Fire(const TNotifyEvent &ev);
    // Frames for the live picture drawn in the control (every frame while visible).
    void KeepRenderFrame(const uint8_t *buffer, size_t len);

    std::unique_ptr<plat::CameraDevice> VCap;
    bool Graph = false;
    bool Grabber = false;
    plat::CameraControl *COMFilter = nullptr;
    plat::CameraControl *CMOSFilter = nullptr;
    std::unique_ptr<TSampleGrabberCB> GrabberCB;
    uint64_t lastGrabbedNo_ = 0;
    plat::FrameFormat FGrabFormat;
    bool FGraphBuilt = false, FCapturing = false, FPreviewing = false;
    QString FVCapFriendlyName, FACapFriendlyName;
    double FFrameRate = 25;
    TDVResolution FDVResolution = dvrDontWorry;
    TCaptureDialogs FDialogs = 0;
    plat::CameraMonikerPtr mVideo, mAudio, mVComp, mAComp;

    std::mutex eventLock_;
    std::deque<int> graphEvents_;
    std::mutex renderLock_;
    QImage renderFrame_;
    std::atomic<bool> renderWanted_{false};
};
