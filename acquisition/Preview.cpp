/*
 * Opens the camera, drives its capture control and turns each grabbed frame into a live frame, a
 * single capture or one rung of an exposure series. VideoStatus is the shared state: StartCapture
 * and OpenAndStart set it, gCapBitmapGrabbed reads it on every frame and SeriesStep counts it
 * down. Camera settings go through SetShutterSpeed and its kin, which store the values in my* and
 * call SettingsChanged so a single capture waits for a frame exposed after the change. A series
 * notes the camera and light before it starts (KeepCameraForSeries) and restores them after its
 * last frame (GiveCameraBack). Frames reach the measuring window only through MeasureHost(), so
 * with no host they are grabbed and dropped.
 */
#include "Preview.h"
#include "MeasureHost.h"
#include "RS.h"

#include "Profile.h"
#include "Runtime.h"
#include "Videology.h"

#include "Dialogs.h"
#include "Language.h"

#include <QProgressBar>

// The one preview window, cleared by its destructor only when it still points at that instance.
TFrmPreview *FrmPreview = nullptr;
int CaptureVon = 0;
int SeriesFrameCount = 1;
int PlateTypeXMLGainOffset = 128;

namespace {
// The last LED string sent; Light reports it while no interface-control window exists.
QString rememberedLight;
}

// The frame machine lights the head through the interface-control window;
// without it (tests, no head window yet) the LED string is only remembered.
TPreviewLinks PreviewLinks{
    [](const QString &s) {
        // It is remembered first, so a later Light() without FrmRS still returns what was asked
        // for.
        rememberedLight = s;
        if (FrmRS)
            FrmRS->SetLEDString(s);
    },
    [] { return FrmRS ? FrmRS->Light : rememberedLight; },
    [] {},
};

// A fixed-size window holding the 640 x 512 capture control; the frame bitmaps are allocated at
// 1280 x 1024 up front, one for the live frame and one for each of the 19 series slots.
TFrmPreview::TFrmPreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmPreview"));
    setWindowTitle(QStringLiteral("FrmPreview"));
    setFixedSize(660, 531);
    gCap = new TVideoCapture(this);
    gCap->setObjectName(QStringLiteral("gCap"));
    gCap->setGeometry(8, 8, 640, 512);
    gCap->SetDVResolution(dvrDontWorry);
    // Every stream is wanted on the control itself; InitCam narrows the saved graph to bitmaps and
    // preview only.
    gCap->WantBitmaps = gCap->WantAudio = gCap->WantDVAudio = gCap->WantAudioPreview = gCap->WantPreview =
        gCap->WantCapture = true;
    gCap->BitmapPixelFormat = pf24bit;
    gCap->UseFrameRate = true;
    gCap->SetFrameRate(15);
    gCap->UseTempFile = false;
    gCap->UseTimeLimit = false;
    gCap->TimeLimit = 0;
    gCap->DoPreallocFile = false;
    gCap->PreallocFileSize = 1;
    // Both handlers capture this, so they must not fire after the window is gone; the destructor
    // deletes gCap first for that reason.
    gCap->OnDeviceLost = [this](QObject *sender) { gCapDeviceLost(sender); };
    gCap->OnBitmapGrabbed = [this](TCapturedBitmap &bmp) { gCapBitmapGrabbed(bmp); };

    graphConfig = new TGraphConfig();
    bmp_cam = TBitmap(1280, 1024);
    for (auto &b : bmpscan)
        b = TBitmap(1280, 1024);
}

TFrmPreview::~TFrmPreview()
{
    delete gCap; // stops the camera before the bitmaps go
    gCap = nullptr;
    delete graphConfig;
    if (FrmPreview == this)
        FrmPreview = nullptr;
}

void TFrmPreview::ShowLangMessage(int n)
{
    ShowMessage(LangMessage(n));
}

namespace {
// Maps a shutter index to a frame rate: 0 gives 2, 1 gives 4, 2 gives 7, and every other index
// gives 15.
int frameRateOfShutter(int shutter)
{
    switch (shutter) {
    case 0:
        return 2;
    case 1:
        return 4;
    case 2:
        return 7;
    default:
        return 15;
    }
}
} // namespace

// Returns 0 when the device name does not contain the Videology name, 1 when it does but the
// control filters did not load, and 2 when they loaded. Only for 1 and 2 are the shutter, gain,
// mirror and flip stored.
int TFrmPreview::InitCam(int drvIndex, const QString &s, int RVIndex, int Shutter, int gain, bool Mirror, bool Flip)
{
    DriverStatus = 0;
    MyDrvIndex = drvIndex;
    MyRvIndex = RVIndex;
    // Saving the graph first keeps every other setting of the running graph; only the source and
    // the wanted streams are changed before it is restored.
    gCap->SaveGraph(graphConfig);
    graphConfig->VCapSource = s;
    graphConfig->ACapSource = s;
    graphConfig->WantAudio = graphConfig->WantAudioPreview = graphConfig->WantCapture = graphConfig->WantDVAudio =
        false;
    graphConfig->WantBitmaps = graphConfig->WantPreview = true;
    gCap->RestoreGraph(graphConfig);
    // The format is chosen on camera s once it is open: restoring the graph
    // selects the format saved from the camera before, which is not the one
    // asked for when another one was chosen.
    if (RVIndex >= 0 && RVIndex < gCap->VCapModeCount() && RVIndex != gCap->VCapModeIdx() &&
        gCap->SetVCapMode(RVIndex)) {
        graphConfig->VCapMode = gCap->VCapMode();
        if (gCap->WantPreview)
            gCap->StartPreview(true);
    }
    if (!s.contains(QLatin1String(VideologyCameraName)))
        return 0;
    DriverStatus = 1;
    myshutter = Shutter;
    myGain = gain;
    myMirror = Mirror;
    myFlip = Flip;
    // With the filters loaded, the frame rate follows the shutter through frameRateOfShutter, e.g.
    // shutter 1 gives 4 frames per second.
    if (gCap->InitMFilters(IID_VideologyCOM, IID_VideologyCMOS)) {
        gCap->UseFrameRate = false;
        gCap->SetFrameRate(frameRateOfShutter(Shutter));
        gCap->UseFrameRate = true;
        DriverStatus = 2;
    }
    // One frame is requested whichever way it went. VideoStatus 0 means that frame is only copied
    // into bmp_cam.
    gCap->CaptureFrame();
    VideoStatus = 0;
    SettingsChanged(); // the camera (re)started
    return DriverStatus;
}

void TFrmPreview::OpenAndStart(int shutter, int gain, bool Mirror, bool Flip)
{
    // The camera restarts in the format chosen for it, the first one when none was.
    const int r = InitCam(MyDrvIndex, camera, std::max(MyRvIndex, 0), shutter, gain, Mirror, Flip);
    // Result 1 means the camera was recognised but its control interface did not load.
    if (r == 1)
        ShowLangMessage(2);
    else if (r == 4)
        ShowLangMessage(3);
    // Status 1 drops the first frame after the start; from the second frame on it is live.
    VideoStatus = 1;
    gCap->StartPreview(true);
    gCap->CaptureFrame();
    // The settings are sent after the preview runs and again sent through the control interface,
    // which exists only once InitCam loaded it.
    SetShutterSpeed(shutter, gain, Mirror, Flip);
    gCap->StartPreview(true);
    gCap->CaptureFrame();
}

// Re-opens the known camera when there is one. Otherwise it takes the first device whose name
// contains the Videology name. With check set and no match, it lists every driver name found.
void TFrmPreview::Refresh(int shutter, int gain, bool Mirror, bool Flip, bool check)
{
    // During the first activation a nonzero DefaultWindow key in the host INI leaves the camera
    // closed.
    if (MeasureHost() && MeasureHost()->Starting() &&
        GetPrivateProfileInt(QStringLiteral("KAVR3"), QStringLiteral("DefaultWindow"), 0, HostIniFile()) != 0)
        return;
    DriverStatus = 0;
    gbCaptured = false;
    if (gCap && MyDrvIndex >= 0 && !camera.isEmpty()) {
        OpenAndStart(shutter, gain, Mirror, Flip);
        return;
    }
    const QStringList names = GetVCapDeviceNames(true);
    if (names.isEmpty()) {
        ShowLangMessage(1);
    } else {
        int found = -1;
        for (int i = 0; i < names.size() && found < 0; ++i)
            if (names[i].contains(QLatin1String(VideologyCameraName)))
                found = i;
        if (found >= 0) {
            camera = names[found];
            MyDrvIndex = found;
            OpenAndStart(shutter, gain, Mirror, Flip);
        } else if (check) {
            QString text = QStringLiteral("Video Drivers:\r\n\r\n");
            for (const QString &n : names)
                text += n + QStringLiteral("\r\n");
            ShowMessage(text);
        }
    }
    gbCaptured = false;
}

// count and skip select the mode. skip above 100 starts a frame delay, count 1 or less a single
// capture, and anything else a series of up to 19 frames.
void TFrmPreview::StartCapture(int von, int count, int skip)
{
    // Status 5 and above cannot be cut short here; the call is ignored until the series or delay
    // ends.
    if (VideoStatus >= 5)
        return; // a series or a frame delay is running
    // What a series gives back is noted afresh for each one: one that was cut
    // short (the live picture restarted over it) gives nothing back later.
    const bool noted = seriesHome_.noted;
    seriesHome_.noted = seriesHome_.pending = false;
    VideoStatus = 0;
    bmpcount = 0;
    gbCaptured = false;
    if (skip > 100) {
        SeriesFrameCount = 1;
        myskip = skip;
        VideoStatus = skip;
    } else if (count <= 1) {
        SeriesFrameCount = 1;
        myskip = skip;
        VideoStatus = 3;
    } else {
        if (!noted)
            KeepCameraForSeries();
        seriesHome_.noted = false;
        seriesHome_.pending = true;
        CaptureVon = von;
        // Capped at 19 because bmpscan and scam hold 19 entries.
        SeriesFrameCount = std::min(count, 19);
        if (PreviewLinks.SetLEDString)
            PreviewLinks.SetLEDString(scam[0].sLED);
        SetShutterSpeed(scam[0].Shutter, scam[0].Gain, myMirror, myFlip);
        // The countdown start. SeriesStep lowers it by one per frame and ends the series when it
        // reaches 5.
        VideoStatus = count * skip + 6;
        myskip = skip;
    }
    gCap->CaptureFrame();
}

// Every frame lands in bmp_cam first, even when stopped, so bmp_cam always holds the newest frame.
void TFrmPreview::gCapBitmapGrabbed(TCapturedBitmap &CapturedImage)
{
    bmp_cam.Assign(CapturedImage);
    const int s = VideoStatus;
    if (s <= 0)
        return;
    if (s == 1) {
        VideoStatus = 2; // the first frame after a start is dropped
    } else if (s == 2) {
        if (TMeasureHost *host = MeasureHost())
            host->PreviewImage(bmp_cam);
    } else if (s == 3) {
        // A capture waits until the frame number reaches settledFrom_, which SettingsChanged sets
        // two frames ahead of those already delivered.
        if (gCap->GrabbedFrameNo() < settledFrom_) {
            gCap->CaptureFrame(); // exposed (in part) before the last change: the next one
            return;
        }
        gbCaptured = true;
        if (TMeasureHost *host = MeasureHost())
            host->CaptureImage(0, CaptureVon);
        VideoStatus = 4;
    } else if (s == 4) {
        // idle: bmp_cam keeps the newest frame
    } else if (s <= 999) {
        SeriesStep(s);
        return; // the series step re-arms itself
    } else if (s == 1000) {
        gbCaptured = true;
        VideoStatus = 4;
    } else {
        // A frame delay counts down by one per frame, e.g. skip 1003 sees 1003, 1002 and 1001 and
        // keeps the fourth frame, the one seen at 1000.
        VideoStatus = s - 1;
    }
    // Each branch that falls through re-arms the next frame, so frames keep coming in every state
    // above 0.
    gCap->CaptureFrame();
}

// Shows progress as maximum * bmpcount / SeriesFrameCount, e.g. maximum 100, three frames of six
// gives 50.
void TFrmPreview::SeriesStep(int s)
{
    QProgressBar *const bar = MeasureHost() ? MeasureHost()->ProgressBar() : nullptr;
    if (bar && SeriesFrameCount > 0)
        bar->setValue(plat::RoundInt((long double)bar->maximum() * bmpcount / SeriesFrameCount));
    if (bmpcount < 19 && myskip > 0) {
        // A frame is stored when (s - 5) is a multiple of myskip. One frame earlier, where the
        // remainder is 1, the next slot's light and settings are sent, so the frames in between
        // let the camera settle.
        const int r = (s - 5) % myskip;
        if (r == 0) {
            bmpscan[bmpcount].Assign(bmp_cam);
            ++bmpcount;
        } else if (r == 1 && bmpcount < 19) {
            const TCamSetting &next = scam[bmpcount];
            const QString light = PreviewLinks.Light ? PreviewLinks.Light() : QString();
            // An empty LED string in a slot, or one equal to the light already on, sends nothing
            // to the head.
            if (!next.sLED.isEmpty() && next.sLED != light && PreviewLinks.SetLEDString)
                PreviewLinks.SetLEDString(next.sLED);
            SetShutterSpeed(next.Shutter, next.Gain, myMirror, myFlip);
        }
    }
    if (s == 5) {
        // The last frame is stored: the next picture, live or captured, is
        // taken as the camera was before the series, not at its last rung.
        GiveCameraBack();
        // The host receives the number of frames actually stored, which is bmpcount and not
        // SeriesFrameCount.
        if (TMeasureHost *host = MeasureHost())
            host->CaptureImage(bmpcount, CaptureVon);
        VideoStatus = 1;
    }
    gCap->CaptureFrame();
    VideoStatus = VideoStatus - 1;
    gbCaptured = true;
}

void TFrmPreview::SettingsChanged()
{
    // FramesDelivered() + 2 skips the frame being exposed now and takes the next complete one.
    // Without a capture control it is 0, so no frame is held back.
    settledFrom_ = gCap ? gCap->FramesDelivered() + 2 : 0;
}

void TFrmPreview::KeepCameraForSeries()
{
    // The running series' noted values would otherwise be overwritten by ones taken mid-series.
    if (VideoStatus >= 5)
        return; // the running series keeps what it found; a new one would be refused
    seriesHome_.noted = true;
    seriesHome_.shutter = myshutter;
    seriesHome_.gain = myGain;
    seriesHome_.mirror = myMirror;
    seriesHome_.flip = myFlip;
    // The light is read through PreviewLinks, so without FrmRS it is the remembered string.
    seriesHome_.light = PreviewLinks.Light ? PreviewLinks.Light() : QString();
}

void TFrmPreview::GiveCameraBack()
{
    // Only a series armed by StartCapture sets pending, so a second call, or one without a series,
    // changes nothing.
    if (!seriesHome_.pending)
        return;
    seriesHome_.pending = false;
    const QString light = PreviewLinks.Light ? PreviewLinks.Light() : QString();
    if (!seriesHome_.light.isEmpty() && seriesHome_.light != light && PreviewLinks.SetLEDString)
        PreviewLinks.SetLEDString(seriesHome_.light);
    SetShutterSpeed(seriesHome_.shutter, seriesHome_.gain, seriesHome_.mirror, seriesHome_.flip);
}

// Clears the driver and format indexes, so CameraChosen() turns false and the setting methods do
// nothing until Refresh finds a camera again.
void TFrmPreview::gCapDeviceLost(QObject *)
{
    if (gCap->Previewing())
        gCap->StopPreview();
    gCap->WantPreview = false;
    camera.clear();
    MyDrvIndex = MyRvIndex = -1;
    DriverStatus = 0;
    VideoStatus = 0;
    actType = unknown;
    if (PreviewLinks.ClearDriverLists)
        PreviewLinks.ClearDriverLists();
    ShowLangMessage(1);
}

// ---- camera settings ----------------------------------------------------------

void TFrmPreview::SetShutterSpeed(int shutter, int gain, bool Mirror, bool Flip)
{
    // Without the control interface nothing is stored or sent. The clamped values become the my*
    // state that ResetCam and a series return to.
    if (!CameraChosen())
        return;
    CameraIdle = false;
    if (plat::CameraControl *c = gCap->MCMOSFilter()) {
        shutter = std::clamp(shutter, 0, 19);
        gain = std::clamp(gain, 20, 250);
        myshutter = shutter;
        myGain = gain;
        myMirror = Mirror;
        myFlip = Flip;
        gCap->SetFrameRate(frameRateOfShutter(shutter));
        gCap->UseFrameRate = true;
        c->SetMirror(Mirror ? 1 : 0);
        c->SetFlip(Flip ? 1 : 0);
        c->SetGain(uint32_t(gain));
        c->SetShutter(uint32_t(shutter));
        SettingsChanged();
    }
    CameraIdle = true;
}

// Unlike SetShutterSpeed it does not update myGain, so ResetCam returns to the gain of the last
// SetShutterSpeed.
void TFrmPreview::SetGain(int gain)
{
    if (!CameraChosen())
        return;
    CameraIdle = false;
    // The camera takes 20..250; a value outside is clamped before it is sent.
    if (plat::CameraControl *c = gCap->MCMOSFilter()) {
        c->SetGain(uint32_t(std::clamp(gain, 20, 250)));
        SettingsChanged();
    }
    CameraIdle = true;
}

// Sends both values without touching the my* state or CameraIdle.
void TFrmPreview::SetShutterGain(int shutter, int gain)
{
    if (!CameraChosen())
        return;
    if (plat::CameraControl *c = gCap->MCMOSFilter()) {
        c->SetGain(uint32_t(std::clamp(gain, 20, 250)));
        c->SetShutter(uint32_t(std::clamp(shutter, 0, 19)));
        SettingsChanged();
    }
}

// After the camera's own reset, the last stored mirror, flip, gain and shutter are sent again in
// the same order SetShutterSpeed uses.
void TFrmPreview::ResetCam()
{
    if (!CameraChosen())
        return;
    CameraIdle = false;
    if (plat::CameraControl *c = gCap->MCMOSFilter()) {
        c->Reset();
        c->SetMirror(myMirror ? 1 : 0);
        c->SetFlip(myFlip ? 1 : 0);
        c->SetGain(uint32_t(myGain));
        c->SetShutter(uint32_t(myshutter));
        SettingsChanged();
    }
    CameraIdle = true;
}
