/*
 * Runs the capture control on top of one bound camera device. Two flags stand for the graph:
 * CreateCaptureFilters binds the chosen moniker and sets Graph, BuildGraph then needs Graph and a
 * camera and sets FGraphBuilt, and StartPreview builds when needed and starts the camera. On the
 * camera's streaming thread, each frame goes either through TSampleGrabberCB (when a grabber is
 * installed) or straight to KeepRenderFrame. The streaming thread reaches the GUI thread only
 * through CaptureMessage events posted to the control, and through device-lost codes queued under
 * eventLock_. event() dispatches those messages back into HandleFrameGrabbed, repaints and
 * HandleGraphEvents.
 */
#include "VCap.h"
#include "Videology.h"

#include "Dialogs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

#include <cstring>

namespace {

// The default result code written into error texts when no other code is known.
constexpr uint32_t E_FAIL_CODE = 0x80004005u;
// Codes read by HandleGraphEvents from graphEvents_; only kCodeDeviceLost is queued in this file,
// by the camera's lost callback.
constexpr int kCodeErrorAbort = 3;
constexpr int kCodeDeviceLost = 31;

// The text of an error box: "%x" becomes the result code in hexadecimal.
QString errorText(const char *text, uint32_t code = E_FAIL_CODE)
{
    QString s = QString::fromLatin1(text);
    // A code of 255 turns "Error %x." into "Error FF."; a text without "%x" is shown unchanged.
    s.replace(QLatin1String("%x"), QString::number(code, 16).toUpper());
    return s;
}

void errorBox(const char *text, uint32_t code = E_FAIL_CODE)
{
    MessageBox(errorText(text, code), QStringLiteral("DirectShow - Capture"), MB_OK | MB_ICONERROR);
}

// A box followed by the control's own error, caught by the operation itself.
[[noreturn]] void raiseError(const char *text, uint32_t code = E_FAIL_CODE)
{
    errorBox(text, code);
    // Thrown after the box is shown, so a caller that catches Exception, such as
    // CreateCaptureFilters, shows nothing more.
    throw EVideoCaptureError(errorText(text, code));
}

class CaptureMessage : public QEvent {
public:
    // Message numbers are offset from QEvent::User, so WM_FRAMEGRABBED (0x402) becomes type User +
    // 0x402, and event() subtracts User to recover it.
    static QEvent::Type TypeOf(int msg) { return QEvent::Type(QEvent::User + msg); }
    CaptureMessage(int msg, const void *wParam, int code) : QEvent(TypeOf(msg)), wParam(wParam), code(code) {}
    const void *wParam;
    int code;
};


} // namespace

// ---- TSampleGrabberCB --------------------------------------------------------

int TSampleGrabberCB::BufferCB(double, const uint8_t *buffer, size_t bufferLen)
{
    // The owner is read once per frame; while it is null, frames are still counted and kept, but
    // nothing is posted.
    QObject *owner = FOwner.load();
    // Numbers start at 1 for the first frame, so an FGrabbedNo of 0 means nothing has been grabbed
    // yet.
    const uint64_t no = FDelivered.fetch_add(1) + 1;
    // exchange reads and clears the arming flag in one step, so one CaptureFrame call copies only
    // the next frame, even when frames come faster than the GUI thread.
    if (FEnable.exchange(false)) {
        {
            std::lock_guard<std::mutex> g(FLock);
            FGrabbedNo = no;
            // Resizing only on a change of length reuses the allocation for frames of equal size.
            if (FBuffer.size() != bufferLen)
                FBuffer.resize(bufferLen);
            FBuffLen = bufferLen;
            if (bufferLen)
                std::memcpy(FBuffer.data(), buffer, bufferLen);
        }
        // Posted after the lock is released; HandleFrameGrabbed takes FLock again to copy the
        // buffer out, and passing this lets it ignore posts from another callback.
        if (owner)
            control_->PostMessage(TVideoCapture::WM_FRAMEGRABBED, this);
    }
    // Every frame, grabbed or not, feeds the live picture, and each one posts a WM_FRAMERENDERED.
    control_->KeepRenderFrame(buffer, bufferLen);
    if (owner)
        control_->PostMessage(TVideoCapture::WM_FRAMERENDERED, this);
    return 0;
}

// ---- TVideoCapture -----------------------------------------------------------

TVideoCapture::TVideoCapture(QWidget *AOwner) : QWidget(AOwner), GrabberCB(std::make_unique<TSampleGrabberCB>(this))
{
    // The blue background shows whenever no frame has been drawn.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::blue);
    setPalette(pal);
    resize(100, 100);
}

TVideoCapture::~TVideoCapture()
{
    // The camera is stopped and released (ResetGraphState calls ReleaseFilters) before GrabberCB,
    // which the running frame lambda points to, is destroyed.
    StopPreview();
    StopCapture();
    TearDownGraph();
    ResetGraphState();
    GrabberCB.reset();
    ClearDeviceLists();
}

void TVideoCapture::Fire(const TNotifyEvent &ev)
{
    if (ev)
        ev(this);
}

void TVideoCapture::PostMessage(int msg, const void *wParam, int code)
{
    QCoreApplication::postEvent(this, new CaptureMessage(msg, wParam, code));
}

bool TVideoCapture::Init()
{
    // Sets Graph without binding a camera; the result is true only when at least one video input
    // was listed.
    Graph = true;
    EnumAllDevices();
    return !VCapDevices.empty();
}

bool TVideoCapture::InitMFilters(const TGUID &COMGUID, const TGUID &CMOSGUID)
{
    Q_UNUSED(COMGUID);
    COMFilter = nullptr; // no camera provider offers the second control interface
    // CMOSFilter is set only with a bound camera and a matching GUID, so without a camera the
    // result is false.
    CMOSFilter = (VCap && CMOSGUID == IID_VideologyCMOS) ? VCap->Control() : nullptr;
    return COMFilter || CMOSFilter;
}

void TVideoCapture::SetFrameRate(double fps)
{
    // A rate outside 1..50 falls back to 25: 60 or 0.5 give 25, 30 stays 30. It is only stored
    // here; BuildGraph applies it when UseFrameRate is set.
    FFrameRate = (fps < 1 || fps > 50) ? 25 : fps;
}

void TVideoCapture::SetDVResolution(TDVResolution r)
{
    // Ignored while capturing.
    if (FCapturing)
        return;
    FDVResolution = r; // kept only: no camera provider offers a DV source
}

// Drops the camera and its control pointers and clears Graph and the dialog set, but leaves
// FGraphBuilt and FPreviewing as they are; ResetGraphState clears those too.
void TVideoCapture::ReleaseFilters()
{
    if (VCap)
        VCap->Stop();
    Graph = false;
    COMFilter = CMOSFilter = nullptr;
    VCap.reset();
    Grabber = false;
    FDialogs = 0;
}

void TVideoCapture::ResetGraphState()
{
    ReleaseFilters();
    FGraphBuilt = FCapturing = FPreviewing = false;
}

bool TVideoCapture::CreateCaptureFilters()
{
    // Starts from the released state, so a failed bind leaves no earlier camera behind.
    ReleaseFilters();
    try {
        uint32_t code = 0;
        if (mVideo) {
            FVCapFriendlyName = mVideo->friendlyName;
            VCap = mVideo->Bind();
            // A failed bind reports E_FAIL_CODE; with no moniker chosen the code stays 0 and the
            // box reads "Error 0."
            if (!VCap)
                code = E_FAIL_CODE;
        }
        if (!VCap)
            raiseError("Error %x.\r\nCan't create video capture filter - propably you havn't video capture device!",
                       code);
        Graph = true;
        // A camera without modes only warns; the filters still count as created.
        if (VCap->Modes().isEmpty())
            errorBox("Error %x: Can't find VCapture:IAMStreamConfig!");
        // A wanted audio source only shows a box and still returns true; BuildGraph then refuses
        // while WantAudio is set.
        if (WantAudio && mAudio) {
            FACapFriendlyName = mAudio->friendlyName;
            errorBox("Can't create audio capture filter!"); // no camera provider offers audio sources
        }
        return true;
    } catch (const Exception &) {
        // Releases again so that Graph is false after a failed bind.
        ReleaseFilters();
        return false;
    }
}

bool TVideoCapture::BuildGraph()
{
    // Needs CreateCaptureFilters to have set Graph first; once FGraphBuilt is set, later calls
    // return true at once.
    if (!Graph)
        return false;
    if (FGraphBuilt)
        return true;
    // Because the header's default for WantAudio is true, a graph gets built only after the owner
    // clears it.
    if (!VCap || WantAudio)
        return false; // no graph without a camera, nor with audio: no provider offers audio
    if (WantCapture) {
        // The file name is checked whenever WantCapture is set, even though StartCapture never
        // begins a recording.
        const QString file = UseTempFile ? TempCaptureFileName : CaptureFileName;
        if (file.isEmpty()) {
            errorBox("Capture filename required!");
            return false;
        }
    }
    try {
        Grabber = false;
        if (WantPreview) {
            if (WantBitmaps) {
                // The grabber is installed only for the 24-bit, device and custom pixel formats;
                // otherwise the preview runs without grabbing, and CaptureFrame never arms.
                if (BitmapPixelFormat != pf24bit && BitmapPixelFormat != pfDevice && BitmapPixelFormat != pfCustom) {
                    errorBox("Can't install SampleGrabber. Probably wrong color depth used?");
                } else {
                    Grabber = true;
                    GrabberCB->SetOwner(this);
                }
            }
        }
        if (UseFrameRate) {
            // A rejected frame rate is reported, but the graph is still built.
            if (!VCap->SetFrameRate(FFrameRate)) {
                errorBox("%x: can't set preview frame rate!");
                errorBox("Cannot set frame rate for capture!");
            }
        }
        UpdateDialogs();
        FGraphBuilt = true;
        return true;
    } catch (const Exception &) {
        TearDownGraph();
        return false;
    }
}

void TVideoCapture::TearDownGraph()
{
    // A no-op unless built; stops capture and preview but keeps the camera bound, so BuildGraph
    // can run again right away.
    if (!FGraphBuilt)
        return;
    StopCapture();
    StopPreview();
    Grabber = false;
    FGraphBuilt = false;
}

void TVideoCapture::UpdateDialogs()
{
    FDialogs = 0;
    if (VCap && VCap->HasPropertyDialog())
        FDialogs |= DialogBit(cdVCAPTURE);
}

bool TVideoCapture::StartPreview(bool showError)
{
    if (FPreviewing && Graph)
        return true;
    if (!BuildGraph())
        return false;
    GrabberCB->SetOwner(this);
    TSampleGrabberCB *cb = GrabberCB.get();
    // Grabber is copied into the lambda, so the streaming thread never reads the member; a change
    // takes effect only on the next start.
    const bool grab = Grabber;
    // Taken before the start, so both frame paths read the format the camera starts with.
    FGrabFormat = VCap->Format();
    const bool ok = VCap->Start(
        [this, cb, grab](const uint8_t *data, size_t len) {
            if (grab)
                cb->BufferCB(0, data, len);
            else
                KeepRenderFrame(data, len);
        },
        [this] {
            {
                // This callback runs outside the GUI thread: the code is queued under the lock,
                // and the posted message makes HandleGraphEvents drain it.
                std::lock_guard<std::mutex> g(eventLock_);
                graphEvents_.push_back(kCodeDeviceLost);
            }
            PostMessage(WM_GRAPHNOTIFY, nullptr);
        });
    if (!ok) {
        VCap->Stop();
        if (showError)
            errorBox("Error %x: Cannot run preview graph!");
        return false;
    }
    FPreviewing = true;
    Fire(OnStartPreview);
    return true;
}

bool TVideoCapture::StopPreview()
{
    if (!FPreviewing)
        return false;
    if (VCap)
        VCap->Stop();
    update();
    Fire(OnStopPreview);
    // Cleared only after OnStopPreview fires, so its handler still sees Previewing() as true.
    FPreviewing = false;
    return true;
}

bool TVideoCapture::TestPreview()
{
    // Refused while previewing; starts with empty callbacks and stops at once, so the result is
    // only whether the camera could start, and the graph stays built.
    if (FPreviewing)
        return false;
    try {
        if (!BuildGraph())
            return false;
        const bool ok = VCap->Start([](const uint8_t *, size_t) {}, [] {});
        VCap->Stop();
        return ok;
    } catch (...) {
        return false;
    }
}

bool TVideoCapture::CaptureFrame()
{
    // Armed only with an installed grabber, WantBitmaps set and a running preview or capture; a
    // false result also clears a pending arm.
    const bool arm = Grabber && WantBitmaps && (FPreviewing || FCapturing);
    GrabberCB->SetGrabbingEnabled(arm);
    return arm;
}

bool TVideoCapture::StartCapture(bool)
{
    // Recording to a video file is not available: the graph shows and grabs
    // frames only, so a capture never starts.
    if (FCapturing)
        return true;
    return false;
}

bool TVideoCapture::StopCapture()
{
    if (!FCapturing)
        return false;
    FCapturing = false;
    Fire(OnStopCapture);
    return true;
}

bool TVideoCapture::ShowDialog(TCaptureDialog DialogType)
{
    // FDialogs comes from UpdateDialogs, which can set only cdVCAPTURE, so every other dialog type
    // returns false.
    if (!InDialogs(FDialogs, DialogType) || FCapturing)
        return false;
    if (DialogType == cdVCAPTURE && VCap)
        VCap->ShowPropertyDialog(this);
    return true;
}

void TVideoCapture::ChooseDevices(const QString &szVideo, const QString &szAudio, bool ForceGraphRebuild)
{
    SetDeviceMonikers(MonikerByName(VCapDevices, szVideo), MonikerByName(ACapDevices, szAudio), ForceGraphRebuild);
}

void TVideoCapture::ChooseDevices(int numVideo, int numAudio, bool ForceGraphRebuild)
{
    auto at = [](const TCapDeviceList &l, int i) {
        // An index out of range gives a null moniker, which deselects that device.
        return (i >= 0 && size_t(i) < l.size()) ? l[size_t(i)]->Moniker : nullptr;
    };
    SetDeviceMonikers(at(VCapDevices, numVideo), at(ACapDevices, numAudio), ForceGraphRebuild);
}

void TVideoCapture::ChooseCompressors(const QString &szVideo, const QString &szAudio, bool ForceGraphRebuild)
{
    SetCompressorMonikers(MonikerByName(VCompDevices, szVideo), MonikerByName(ACompDevices, szAudio),
                          ForceGraphRebuild);
}

void TVideoCapture::ChooseCompressors(int numVideo, int numAudio, bool ForceGraphRebuild)
{
    auto at = [](const TCapDeviceList &l, int i) {
        return (i >= 0 && size_t(i) < l.size()) ? l[size_t(i)]->Moniker : nullptr;
    };
    SetCompressorMonikers(at(VCompDevices, numVideo), at(ACompDevices, numAudio), ForceGraphRebuild);
}

void TVideoCapture::SetDeviceMonikers(plat::CameraMonikerPtr video, plat::CameraMonikerPtr audio, bool force)
{
    // Unchanged monikers skip the rebuild unless forced; two null monikers count as unchanged.
    if (!force && video == mVideo && audio == mAudio)
        return;
    mVideo = std::move(video);
    mAudio = std::move(audio);
    RebuildGraphForNewDevices();
    // Exceptions from the handler are swallowed, so the device change still completes.
    try {
        Fire(OnChangeDevice);
    } catch (...) {
    }
}

void TVideoCapture::SetCompressorMonikers(plat::CameraMonikerPtr video, plat::CameraMonikerPtr audio, bool force)
{
    if (!force && video == mVComp && audio == mAComp)
        return;
    mVComp = std::move(video);
    mAComp = std::move(audio);
    RebuildGraphForNewDevices();
    try {
        Fire(OnChangeCompressor);
    } catch (...) {
    }
}

// A new device or compressor needs a new graph; the preview comes back if it was wanted.
void TVideoCapture::RebuildGraphForNewDevices()
{
    TearDownGraph();
    CreateCaptureFilters();
    BuildGraph();
    if (WantPreview)
        StartPreview(true);
}

namespace {
// Looks a moniker up; when it is not found the list is enumerated again once.
QString nameWithRetry(TCapDeviceList &list, void (*enumerate)(), const plat::CameraMonikerPtr &m)
{
    if (!m)
        return {};
    // A miss enumerates that list once more and looks again; the result is empty if the device is
    // still missing.
    QString s = DeviceNameByMoniker(list, m);
    if (s.isEmpty()) {
        enumerate();
        s = DeviceNameByMoniker(list, m);
    }
    return s;
}
int indexWithRetry(TCapDeviceList &list, void (*enumerate)(), const plat::CameraMonikerPtr &m)
{
    if (!m)
        return -1;
    // As in nameWithRetry: one fresh enumeration on a miss, then -1 if the device is still
    // missing.
    int i = FindDeviceByMoniker(list, m);
    if (i < 0) {
        enumerate();
        i = FindDeviceByMoniker(list, m);
    }
    return i;
}
} // namespace

QString TVideoCapture::VCapName() { return nameWithRetry(VCapDevices, EnumVCapDevices, mVideo); }
QString TVideoCapture::ACapName() { return nameWithRetry(ACapDevices, EnumACapDevices, mAudio); }
QString TVideoCapture::VCompName() { return nameWithRetry(VCompDevices, EnumVCompDevices, mVComp); }
QString TVideoCapture::ACompName() { return nameWithRetry(ACompDevices, EnumACompDevices, mAComp); }
int TVideoCapture::VCapIndex() { return indexWithRetry(VCapDevices, EnumVCapDevices, mVideo); }

// ---- capture formats -----------------------------------------------------------

namespace {
TVCapMode modeRecord(const plat::VideoMode &m, bool withRates)
{
    TVCapMode r;
    r.MediaType = MediaTypeVideo();
    r.MediaSubType = MediaSubTypeOf(m.subtype);
    r.Width = m.width;
    r.Height = m.height;
    r.BitCount = m.bitCount;
    // The current mode is built without rates; sameVideoMode ignores them anyway.
    if (withRates) {
        r.FrameRate = m.frameRate;
        r.MinFrameRate = m.minFrameRate;
        r.MaxFrameRate = m.maxFrameRate;
    }
    return r;
}
bool sameVideoMode(const TVCapMode &a, const TVCapMode &b)
{
    // Frame rates are not compared, so two modes that differ only in rate match, and the first one
    // listed wins.
    return a.MediaSubType == b.MediaSubType && a.Width == b.Width && a.Height == b.Height &&
           a.BitCount == b.BitCount;
}
} // namespace

int TVideoCapture::VCapModeCount() const
{
    return VCap ? int(VCap->Modes().size()) : 0;
}

TVCapMode TVideoCapture::GetVCapModes(int i) const
{
    if (!VCap)
        return {};
    const auto modes = VCap->Modes();
    if (i < 0 || i >= modes.size())
        return {};
    return modeRecord(modes[i], true);
}

TVCapMode TVideoCapture::VCapMode() const
{
    if (!VCap)
        return {};
    const auto modes = VCap->Modes();
    const int i = VCap->CurrentMode();
    if (i < 0 || i >= modes.size())
        return {};
    return modeRecord(modes[i], false);
}

int TVideoCapture::VCapModeIdx() const
{
    const TVCapMode cur = VCapMode();
    // Returns the index of the first listed mode matching the current one; without a camera the
    // count is 0, so the result is -1.
    for (int i = 0; i < VCapModeCount(); ++i)
        if (sameVideoMode(GetVCapModes(i), cur))
            return i;
    return -1;
}

bool TVideoCapture::SetVCapMode(int i)
{
    if (FCapturing)
        return false;
    // The graph is torn down first, even when i then proves invalid; the caller has to build the
    // graph again before previewing.
    TearDownGraph();
    if (!VCap || i < 0 || i >= VCapModeCount())
        return false;
    if (!VCap->SetMode(i))
        return false;
    Fire(OnChangeVCapMode);
    return true;
}

bool TVideoCapture::SetVCapMode(const TVCapMode &mode)
{
    // The current mode is accepted without a teardown.
    if (sameVideoMode(VCapMode(), mode) && VCap)
        return true;
    for (int i = 0; i < VCapModeCount(); ++i)
        if (sameVideoMode(GetVCapModes(i), mode))
            return SetVCapMode(i);
    return false;
}

bool TVideoCapture::SetACapMode(int) { return false; }
bool TVideoCapture::SetACapMode(const TACapMode &) { return false; }

QString TVideoCapture::VCapModeText(const TVCapMode &mode)
{
    // A 640×480 24-bit RGB24 mode gives "640x480x24b (RGB24)"; the names of unlisted subtypes are
    // left out.
    QString s = QStringLiteral("%1x%2x%3b").arg(mode.Width).arg(mode.Height).arg(mode.BitCount);
    static const QStringList listed = {QStringLiteral("YVU9"),  QStringLiteral("Y411"),   QStringLiteral("Y41P"),
                                       QStringLiteral("YUY2"),  QStringLiteral("YVYU"),   QStringLiteral("UYVY"),
                                       QStringLiteral("Y211"),  QStringLiteral("RGB24"),  QStringLiteral("RGB32"),
                                       QStringLiteral("RGB565"), QStringLiteral("RGB555"), QStringLiteral("ARGB32")};
    const QString name = MediaSubTypeName(mode.MediaSubType);
    if (listed.contains(name))
        s += QStringLiteral(" (") + name + QLatin1Char(')');
    return s;
}

// ---- saving and restoring ---------------------------------------------------------

void TVideoCapture::SaveGraph(TGraphConfig *config)
{
    if (!config)
        return;
    // Clearing first gives the fields not copied below, such as VCompState, their defaults.
    config->Clear();
    config->UseTempFile = UseTempFile;
    config->WantBitmaps = WantBitmaps;
    config->DoPreallocFile = DoPreallocFile;
    config->WantCapture = WantCapture;
    config->WantPreview = WantPreview;
    config->WantDVAudio = WantDVAudio;
    config->WantAudio = WantAudio;
    config->WantAudioPreview = WantAudioPreview;
    config->PreallocFileSize = PreallocFileSize;
    config->CaptureFileName = CaptureFileName;
    config->TempCaptureFileName = TempCaptureFileName;
    config->DVResolution = FDVResolution;
    config->PixelFormat = BitmapPixelFormat;
    config->ACapMode = ACapMode();
    config->VCapMode = VCapMode();
    config->VCompState.clear();
    // These lookups may enumerate the devices again when a moniker is not found in its list.
    config->VCapSource = VCapName();
    config->ACapSource = ACapName();
    config->VComp = VCompName();
    config->AComp = ACompName();
}

void TVideoCapture::RestoreGraph(const TGraphConfig *config)
{
    if (!config)
        return;
    // The order matters: tear down, copy the flags, enumerate, resolve names against the fresh
    // lists, bind, set the mode, then build and preview.
    TearDownGraph();
    ReleaseFilters();
    UseTempFile = config->UseTempFile;
    WantBitmaps = config->WantBitmaps;
    DoPreallocFile = config->DoPreallocFile;
    WantCapture = config->WantCapture;
    WantPreview = config->WantPreview;
    WantDVAudio = config->WantDVAudio;
    WantAudio = config->WantAudio;
    WantAudioPreview = config->WantAudioPreview;
    PreallocFileSize = config->PreallocFileSize;
    FDVResolution = config->DVResolution;
    BitmapPixelFormat = config->PixelFormat;
    // Empty saved file names keep the current ones.
    if (!config->CaptureFileName.isEmpty())
        CaptureFileName = config->CaptureFileName;
    if (!config->TempCaptureFileName.isEmpty())
        TempCaptureFileName = config->TempCaptureFileName;
    EnumAllDevices();
    mVideo = MonikerByName(VCapDevices, config->VCapSource);
    mAudio = MonikerByName(ACapDevices, config->ACapSource);
    mVComp = MonikerByName(VCompDevices, config->VComp);
    mAComp = MonikerByName(ACompDevices, config->AComp);
    CreateCaptureFilters();
    SetACapMode(config->ACapMode);
    // SetVCapMode tears the graph down, so BuildGraph has to follow it.
    SetVCapMode(config->VCapMode);
    if (BuildGraph() && WantPreview)
        StartPreview(true);
    // Both events fire even when the bind or the build failed.
    Fire(OnChangeDevice);
    Fire(OnChangeCompressor);
}

// ---- messages from the streaming thread ----------------------------------------------

void TVideoCapture::KeepRenderFrame(const uint8_t *buffer, size_t len)
{
    // Skips the copy while the control is hidden; event() and paintEvent keep renderWanted_ up to
    // date.
    if (!renderWanted_.load())
        return;
    const plat::FrameFormat f = FGrabFormat;
    // Only 24-bit frames at least f.Size() bytes long are taken; any other frame keeps the
    // previous picture.
    if (f.bitCount != 24 || f.width <= 0 || f.height <= 0 || len < f.Size())
        return;
    QImage img(f.width, f.height, QImage::Format_BGR888);
    for (int y = 0; y < f.height; ++y)
        std::memcpy(img.scanLine(y), buffer + size_t(y) * size_t(f.Stride()), size_t(f.width) * 3);
    // The lock covers only the swap, so the conversion never blocks paintEvent.
    std::lock_guard<std::mutex> g(renderLock_);
    renderFrame_ = std::move(img);
}

void TVideoCapture::paintEvent(QPaintEvent *e)
{
    QWidget::paintEvent(e);
    renderWanted_.store(isVisible());
    QImage frame;
    {
        std::lock_guard<std::mutex> g(renderLock_);
        // The copy under the lock is cheap because QImage is implicitly shared.
        frame = renderFrame_;
    }
    if (FPreviewing && !frame.isNull()) {
        QPainter p(this);
        p.drawImage(rect(), frame);
    }
}

bool TVideoCapture::event(QEvent *e)
{
    const int t = int(e->type()) - int(QEvent::User);
    if (t == WM_FRAMEGRABBED || t == WM_FRAMERENDERED || t == WM_GRAPHNOTIFY) {
        auto *m = static_cast<CaptureMessage *>(e);
        if (t == WM_FRAMEGRABBED)
            HandleFrameGrabbed(m->wParam);
        else if (t == WM_FRAMERENDERED) {
            // Repaints only while visible, but OnFrameRendered fires for every frame.
            if (isVisible())
                update();
            Fire(OnFrameRendered);
        } else
            HandleGraphEvents();
        return true;
    }
    if (e->type() == QEvent::Show || e->type() == QEvent::Hide)
        renderWanted_.store(e->type() == QEvent::Show);
    return QWidget::event(e);
}

void TVideoCapture::HandleFrameGrabbed(const void *wParam)
{
    // Ignores posts from anything but the current callback.
    if (!GrabberCB || wParam != GrabberCB.get())
        return;
    try {
        const plat::FrameFormat f = FGrabFormat;
        if (f.bitCount != 24 || f.width <= 0 || f.height <= 0)
            return;
        TCapturedBitmap bmp(f.width, f.height);
        bool copied = false;
        {
            std::lock_guard<std::mutex> g(GrabberCB->FLock);
            // The number is taken even when no rows get copied.
            lastGrabbedNo_ = GrabberCB->FGrabbedNo;
            const size_t len = GrabberCB->FBuffLen;
            if (len > 0) {
                // A short buffer fills only the rows it holds.
                const size_t stride = size_t(f.Stride());
                // With a stride of 1920, a buffer of 1920 × 100 bytes and a height of 480, only
                // 100 rows are copied.
                const size_t rows = std::min(size_t(f.height), len / stride);
                for (size_t y = 0; y < rows; ++y)
                    std::memcpy(bmp.ScanLine(int(y)), GrabberCB->FBuffer.data() + y * stride, size_t(f.width) * 3);
                copied = rows > 0;
            }
        }
        if (copied && OnBitmapGrabbed)
            OnBitmapGrabbed(bmp);
    } catch (...) {
    }
}

void TVideoCapture::HandleGraphEvents()
{
    // The states are taken before draining; if the events changed either one and WantPreview is
    // set, the preview is started again. A lost device thus stops the preview, then retries it
    // once.
    const bool wasCapturing = FCapturing, wasPreviewing = FPreviewing;
    for (;;) {
        int code;
        {
            std::lock_guard<std::mutex> g(eventLock_);
            if (graphEvents_.empty())
                break;
            code = graphEvents_.front();
            graphEvents_.pop_front();
        }
        if (code == kCodeErrorAbort) {
            StopCapture();
            Fire(OnAborted);
        } else if (code == kCodeDeviceLost) {
            Fire(OnDeviceLost);
            // The control pointers come from the camera, so they are dropped along with it.
            COMFilter = CMOSFilter = nullptr;
            StopCapture();
            StopPreview();
        }
    }
    if ((wasCapturing != FCapturing || wasPreviewing != FPreviewing) && WantPreview)
        StartPreview(true);
}
