/*
 * Simulates a capture device whose frames are rendered from the scene in the shared settings. Each
 * frame is lit by the head's LED mask and power, scaled by shutter index and gain, then given
 * seeded noise, mirror and flip. A device either streams on its own thread, waking once per frame
 * period, or, with manual trigger, delivers one frame per Trigger() on the caller's thread; both
 * paths go through DeliverOne under the delivery lock. With oneFrameLate set, DeliverOne hands out
 * the buffer exposed on the previous call and at once exposes the next, so each frame carries the
 * settings of the call before. The provider gives all its devices one settings object and keeps a
 * registry of open devices that each device's destructor callback prunes, while the property page
 * reads and writes the scene through the same settings.
 */
#include "SimCamera.h"

#include "SampleStage.h"
#include "SimColourLeds.h"
#include "VirtualHead.h"

#include <QDialogButtonBox>
#include <QFormLayout>

#include <algorithm>
#include <chrono>
#include <cmath>

const char *const SimCamera::kFriendlyName = "Videology USB-C SIMULATED";
// Shutter index i exposes for 1 / kExposureSteps[i] seconds, so index 12 gives 500, that is 1/500
// s, and index 19 the shortest time.
const double SimCamera::kExposureSteps[20] = {2,   4,   7.5, 15,   20,   30,   50,   60,   100,  120,
                                              200, 250, 500, 750, 1000, 2000, 3000, 4000, 5000, 10000};

namespace {

// Clear film at shutter index 12 (1/500 s) and gain 32 under full
// transmission light reads about 223.
constexpr double kExposureRef = 475.0;

// Gain doubles the signal every 64 steps around 32: gain 32 gives 1, gain 96 gives 2, gain 0 about
// 0.71.
double gainFactor(int gain)
{
    return std::exp2((gain - 32) / 64.0);
}

// Share of the 90 degree ring's light that paper sends back into the lens.
// The backlight shines straight through the film into the lens, while the
// ring lights the sample from above and only its diffuse scatter comes back:
// the head's exposure tables give reflection several stops more light than
// transmission. With this share, paper under the Reflection and 4Color
// set-ups reads bright but below white, as on a real head. The 32 degree and
// infrared LEDs keep their own strength (the dot-shape set-ups expose short).
constexpr double kReflectedShare = 0.12;

// Light per channel (blue, green, red) from below and from above. The
// transmission light has no dimmer: it shines fully at any power, and the
// pages that use it send power 0.
void lightOf(const SimLighting &l, double below[3], double above[3])
{
    // Power 0..255 becomes 0..1 and dims only the light from above; the transmission bit adds 1.0
    // regardless.
    const double p = l.power / 255.0;
    for (int c = 0; c < 3; ++c)
        below[c] = above[c] = 0;
    auto all = [&](double *dst, double v) {
        for (int c = 0; c < 3; ++c)
            dst[c] += v;
    };
    if (l.mask & 0x0040)
        all(below, 1.0);
    // Each of the three ring bits adds a third of the reflected share, so all three at power 255
    // give 0.12 per channel.
    for (uint16_t bit : {uint16_t(0x0100), uint16_t(0x0200), uint16_t(0x0400)})
        if (l.mask & bit)
            all(above, kReflectedShare * p / 3);
    if (l.mask & 0x1000)
        all(above, 0.6 * p);
    if (l.mask & 0x0800)
        all(above, 0.5 * p);
}

// Small, fast, seedable generator for the sensor noise.
struct XorShift {
    uint32_t s;
    uint32_t next()
    {
        // A state of zero would stay zero for ever, which is why RenderFrame forces the seed's low
        // bit on.
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Roughly normal, unit standard deviation (sum of four uniforms).
    float normal()
    {
        const uint32_t a = next();
        // Four bytes of one draw: their sum has mean 4 x 127.5 = 510, and each byte's standard
        // deviation is about 73.9, so the sum's is about 147.8, giving unit spread after the
        // division.
        const float sum = float(a & 0xFF) + float((a >> 8) & 0xFF) + float((a >> 16) & 0xFF) + float(a >> 24);
        return (sum - 510.0f) / 147.8f;
    }
};

// The scene under the camera: on the stage when there is one.
SimSceneParams sceneOf(SimCameraSettings &s)
{
    // The stage's scene wins over the settings' own; with a flap source the result is then seen
    // through the current flap.
    const SimSceneParams p = s.stage ? s.stage->Scene() : s.scene;
    return s.flapSource ? SceneUnderFlap(p, s.flapSource()) : p;
}

void setSceneOf(SimCameraSettings &s, const SimSceneParams &p)
{
    if (s.stage)
        s.stage->SetScene(p);
    else
        s.scene = p;
}

} // namespace

SimCamera::SimCamera(std::shared_ptr<SimCameraSettings> settings, std::function<void(SimCamera *)> onDestroy)
    : settings_(std::move(settings)), onDestroy_(std::move(onDestroy))
{
    // Formats are copied once under the settings lock, so later changes to the settings' list do
    // not affect an open device; an empty list falls back to the default formats.
    std::lock_guard<std::mutex> s(settings_->lock);
    formats_ = settings_->formats;
    if (formats_.empty())
        formats_ = SimCameraSettings{}.formats;
}

SimCamera::~SimCamera()
{
    // Stopping first joins the stream thread before the provider's registry forgets this pointer.
    Stop();
    if (onDestroy_)
        onDestroy_(this);
}

QString SimCamera::FriendlyName() const
{
    return QString::fromLatin1(kFriendlyName);
}

QVector<plat::VideoMode> SimCamera::Modes() const
{
    QVector<plat::VideoMode> out;
    for (const auto &[w, h] : formats_)
        out.push_back(plat::VideoMode{QStringLiteral("RGB24"), w, h, 24, 15, 1, 60});
    return out;
}

int SimCamera::CurrentMode() const
{
    std::lock_guard<std::mutex> g(stateLock_);
    return mode_;
}

bool SimCamera::SetMode(int index)
{
    // The size cannot change while frames are going out, so a mode change is refused during
    // streaming; an out-of-range index is refused too.
    if (index < 0 || index >= int(formats_.size()) || Streaming())
        return false;
    std::lock_guard<std::mutex> g(stateLock_);
    mode_ = index;
    return true;
}

bool SimCamera::SetFrameRate(double fps)
{
    // Written as a negated range test so that a NaN rate is rejected as well.
    if (!(fps >= 1 && fps <= 60))
        return false;
    std::lock_guard<std::mutex> g(stateLock_);
    frameRate_ = fps;
    return true;
}

plat::FrameFormat SimCamera::Format() const
{
    std::lock_guard<std::mutex> g(stateLock_);
    // mode_ is always a valid index here, since SetMode checks the range and formats_ is never
    // empty.
    return plat::FrameFormat{formats_[size_t(mode_)].first, formats_[size_t(mode_)].second, 24};
}

// The simulated device never disappears, so the lost callback is not kept.
bool SimCamera::Start(plat::FrameCallback onFrame, plat::LostCallback)
{
    bool late;
    {
        std::lock_guard<std::mutex> s(settings_->lock);
        late = settings_->oneFrameLate;
    }
    // The first exposure happens at start, with the light and settings of that moment; it runs
    // under the delivery lock because ExposeNext touches the exposing buffer.
    if (late && !Streaming()) {
        // The sensor starts exposing as the stream starts, with what is set now.
        std::lock_guard<std::mutex> d(deliverLock_);
        ExposeNext();
    }
    std::lock_guard<std::mutex> g(streamLock_);
    // A second Start while streaming keeps the first callback and returns success.
    if (streaming_)
        return true;
    onFrame_ = std::move(onFrame);
    streaming_ = true;
    stopThread_ = false;
    bool manual;
    {
        std::lock_guard<std::mutex> s(settings_->lock);
        manual = settings_->manualTrigger;
    }
    // In manual-trigger mode no thread is started and frames come only from Trigger().
    if (!manual)
        thread_ = std::thread([this] { StreamLoop(); });
    return true;
}

void SimCamera::Stop()
{
    std::thread t;
    {
        std::lock_guard<std::mutex> g(streamLock_);
        streaming_ = false;
        stopThread_ = true;
        // The thread is moved out under the lock but joined outside it, because StreamLoop needs
        // streamLock_ to see stopThread_.
        t = std::move(thread_);
    }
    wake_.notify_all();
    if (t.joinable()) {
        // A thread cannot join itself, so a Stop made on the stream thread detaches it instead.
        if (t.get_id() == std::this_thread::get_id())
            t.detach();
        else
            t.join();
    }
    // Wait for a delivery in progress on another thread.
    std::lock_guard<std::mutex> d(deliverLock_);
    // Clearing this makes the next delivery after a restart expose afresh rather than reuse a
    // stale frame.
    exposingValid_ = false;
    std::lock_guard<std::mutex> g(streamLock_);
    onFrame_ = nullptr;
}

bool SimCamera::Streaming() const
{
    std::lock_guard<std::mutex> g(streamLock_);
    return streaming_;
}

void SimCamera::StreamLoop()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> g(streamLock_);
            // At 15 fps the period is about 66.7 ms; the rate is reread each cycle, so
            // SetFrameRate takes effect on the next wait.
            const auto period = std::chrono::duration<double>(1.0 / FrameRate());
            // The predicate returns true only once stopThread_ is set; a timeout yields false and
            // leads to one delivery.
            if (wake_.wait_for(g, period, [this] { return stopThread_; }))
                return;
        }
        // Delivery happens without streamLock_, so Stop can set the stop flag while a frame is
        // being rendered.
        DeliverOne();
    }
}

void SimCamera::DeliverOne()
{
    std::lock_guard<std::mutex> d(deliverLock_);
    plat::FrameCallback cb;
    {
        std::lock_guard<std::mutex> g(streamLock_);
        if (!streaming_)
            return;
        // The callback is copied so it can be called after streamLock_ is released.
        cb = onFrame_;
    }
    bool late;
    {
        std::lock_guard<std::mutex> s(settings_->lock);
        late = settings_->oneFrameLate;
    }
    SimFrameRecord delivered;
    if (late) {
        if (!exposingValid_)
            ExposeNext();
        // frame_ takes the exposure made on the previous call and exposing_ gets the old buffer
        // back for reuse; for example, the first trigger after Start delivers the frame exposed at
        // Start and exposes the next one.
        frame_.swap(exposing_);
        delivered = exposingRecord_;
        // The record read above was saved before this call overwrites exposingRecord_.
        ExposeNext();
    } else {
        RenderFrame(frame_);
        delivered = Rendered();
    }
    // The log holds what the delivered frame was taken with, which in late mode is the previous
    // call's settings.
    LogDelivered(delivered);
    // The callback runs under the delivery lock and gets frame_, which the next delivery
    // overwrites.
    if (cb)
        cb(frame_.data(), frame_.size());
}

void SimCamera::ExposeNext()
{
    RenderFrame(exposing_);
    exposingRecord_ = Rendered();
    exposingValid_ = true;
}

bool SimCamera::Trigger()
{
    // Trigger also works when the stream thread runs, adding a frame beside the timed ones.
    if (!Streaming())
        return false;
    DeliverOne();
    return true;
}

void SimCamera::RenderFrame(std::vector<uint8_t> &buffer)
{
    SimSceneParams params;
    SimLighting light;
    uint32_t seed;
    float noise;
    {
        std::lock_guard<std::mutex> s(settings_->lock);
        // All settings are copied under the settings lock, which is released before stateLock_ is
        // taken, so the two locks are never held together here.
        params = sceneOf(*settings_);
        light = settings_->lightingSource ? settings_->lightingSource() : settings_->lighting;
        seed = settings_->noiseSeed;
        noise = float(settings_->noiseAmplitude);
    }
    std::lock_guard<std::mutex> g(stateLock_);
    const auto [w, h] = formats_[size_t(mode_)];
    // The scene is cached and rebuilt only when its parameters or the frame size change; light,
    // exposure and noise are applied on each frame.
    if (scene_.empty() || renderedW_ != w || renderedH_ != h || !(renderedParams_ == params)) {
        scene_ = RenderSimScene(params, w, h);
        renderedParams_ = params;
        renderedW_ = w;
        renderedH_ = h;
    }
    double below[3], above[3], coloured[3];
    lightOf(light, below, above);
    SimColouredLight(light.mask, light.power, coloured);
    // Default shutter 10 and gain 64 give 475 / 200 x 1.414, about 3.36; shutter 12 and gain 32
    // give 475 / 500 x 1 = 0.95.
    const double scale = kExposureRef / kExposureSteps[std::clamp(shutter_, 0, 19)] * gainFactor(gain_);
    float a[3], b[3], m[3];
    for (int c = 0; c < 3; ++c) {
        // a scales the scene's transmission under the light from below, b its reflection under
        // white light from above, and m its reflection under the coloured LEDs.
        a[c] = float(scale * params.transmitScale * below[c]);
        b[c] = float(scale * params.reflectScale * above[c]);
        m[c] = float(scale * params.reflectScale * coloured[c]);
    }
    const plat::FrameFormat fmt{w, h, 24};
    buffer.resize(fmt.Size());
    XorShift rng{(seed ^ uint32_t(frameNo_ * 0x9E3779B9u)) | 1u};
    // The record is taken before the frame number advances, so it carries this frame's own number.
    NoteRendered(light);
    ++frameNo_;
    for (int y = 0; y < h; ++y) {
        // Flip reads scene rows bottom-up and mirror reads columns right to left, so the scene
        // cache itself never changes for them.
        const int sy = flip_ ? h - 1 - y : y;
        uint8_t *row = buffer.data() + size_t(y) * size_t(fmt.Stride());
        const SimScenePixel *src = scene_.data() + size_t(sy) * size_t(w);
        for (int x = 0; x < w; ++x) {
            const SimScenePixel &p = src[mirror_ ? w - 1 - x : x];
            // The sensor is monochrome: a coloured LED's light shows in every byte.
            const float mono = p.r[0] * m[0] + p.r[1] * m[1] + p.r[2] * m[2];
            for (int c = 0; c < 3; ++c) {
                // With no light and no noise every byte reads 2.
                const float v = 2.0f + p.t[c] * a[c] + p.r[c] * b[c] + mono + noise * rng.normal();
                // Values are clamped to 0..255 and rounded to the nearest level.
                row[3 * x + c] = v <= 0 ? 0 : (v >= 255 ? 255 : uint8_t(std::nearbyint(v)));
            }
        }
    }
}

void SimCamera::SetGain(uint32_t gain)
{
    std::lock_guard<std::mutex> g(stateLock_);
    // Gains above 255 are clamped, just as shutter indices above 19 are below.
    gain_ = int(std::min<uint32_t>(gain, 255));
}

void SimCamera::SetMirror(uint32_t on)
{
    std::lock_guard<std::mutex> g(stateLock_);
    mirror_ = on != 0;
}

void SimCamera::SetFlip(uint32_t on)
{
    std::lock_guard<std::mutex> g(stateLock_);
    flip_ = on != 0;
}

void SimCamera::SetShutter(uint32_t index)
{
    std::lock_guard<std::mutex> g(stateLock_);
    shutter_ = int(std::min<uint32_t>(index, 19));
}

void SimCamera::Reset()
{
    std::lock_guard<std::mutex> g(stateLock_);
    // Reset restores gain and shutter to their initial values and clears mirror and flip; mode and
    // frame rate are kept.
    gain_ = 64;
    shutter_ = 10;
    mirror_ = flip_ = false;
}

int SimCamera::Gain() const
{
    std::lock_guard<std::mutex> g(stateLock_);
    return gain_;
}

int SimCamera::Shutter() const
{
    std::lock_guard<std::mutex> g(stateLock_);
    return shutter_;
}

bool SimCamera::Mirror() const
{
    std::lock_guard<std::mutex> g(stateLock_);
    return mirror_;
}

bool SimCamera::Flip() const
{
    std::lock_guard<std::mutex> g(stateLock_);
    return flip_;
}

double SimCamera::FrameRate() const
{
    std::lock_guard<std::mutex> g(stateLock_);
    return frameRate_;
}

SimCameraProvider::SimCameraProvider()
    : settings_(std::make_shared<SimCameraSettings>()), registry_(std::make_shared<Registry>())
{
}

QVector<plat::CameraProvider::Entry> SimCameraProvider::Enumerate()
{
    return {Entry{QStringLiteral("sim:0"), QString::fromLatin1(SimCamera::kFriendlyName)}};
}

std::unique_ptr<plat::CameraDevice> SimCameraProvider::Open(const QString &id)
{
    // Only the one id that Enumerate lists can be opened.
    if (id != QStringLiteral("sim:0"))
        return nullptr;
    auto reg = registry_;
    // The lambda holds the registry by shared pointer, so a camera that outlives its provider can
    // still remove itself.
    auto cam = std::make_unique<SimCamera>(settings_, [reg](SimCamera *c) {
        std::lock_guard<std::mutex> g(reg->lock);
        reg->open.erase(std::remove(reg->open.begin(), reg->open.end(), c), reg->open.end());
    });
    std::lock_guard<std::mutex> g(registry_->lock);
    registry_->open.push_back(cam.get());
    return cam;
}

SimCamera *SimCameraProvider::ActiveCamera() const
{
    std::lock_guard<std::mutex> g(registry_->lock);
    // The newest entry is the last device opened that has not yet been destroyed.
    return registry_->open.empty() ? nullptr : registry_->open.back();
}

std::shared_ptr<SimCameraProvider> MakeBuiltInCameraProvider()
{
    auto p = std::make_shared<SimCameraProvider>();
    p->Settings()->stage = &TheSampleStage();
    p->Settings()->lightingSource = [] {
        const THeadLight l = TheVirtualHead().Light();
        return SimLighting{l.Mask, l.Power};
    };
    p->Settings()->flapSource = [] { return TheVirtualHead().Flap(); };
    p->Settings()->setFlap = [](char c) { TheVirtualHead().SetFlap(c); };
    return p;
}

bool SimCamera::ShowPropertyDialog(QWidget *parent)
{
    SimCameraPropertyPage page(settings_, parent);
    // The settings change only when the dialog is accepted.
    if (page.exec() != QDialog::Accepted)
        return false;
    page.Apply();
    return true;
}

SimCameraPropertyPage::SimCameraPropertyPage(std::shared_ptr<SimCameraSettings> settings, QWidget *parent)
    : QDialog(parent), settings_(std::move(settings))
{
    setObjectName(QStringLiteral("SimCameraPropertyPage"));
    setWindowTitle(QStringLiteral("Simulated camera"));
    SimSceneParams p;
    {
        std::lock_guard<std::mutex> g(settings_->lock);
        p = sceneOf(*settings_);
    }
    auto *form = new QFormLayout(this);
    SceneCombo = new QComboBox(this);
    SceneCombo->setObjectName(QStringLiteral("SceneCombo"));
    SceneCombo->addItems({QStringLiteral("Halftone"), QStringLiteral("Paper"), QStringLiteral("Calibration target"),
                          QStringLiteral("CMYK print"), QStringLiteral("Lines"), QStringLiteral("Holes"),
                          QStringLiteral("3D dots"), QStringLiteral("Dot side view"), QStringLiteral("QR label"),
                          QStringLiteral("Offset print"), QStringLiteral("3-D scale target")});
    // The items' order is what int(p.kind) and SimSceneParams::KindOf map between.
    SceneCombo->setCurrentIndex(int(p.kind));
    auto spin = [this](const char *name, double lo, double hi, double v, int decimals) {
        auto *s = new QDoubleSpinBox(this);
        s->setObjectName(QLatin1String(name));
        s->setRange(lo, hi);
        s->setDecimals(decimals);
        s->setValue(v);
        return s;
    };
    // Dot area is shown as a percentage and stored as a fraction: 0.3 shows as 30.
    DotAreaEdit = spin("DotAreaEdit", 0, 100, p.dotArea * 100, 1);
    PeriodEdit = spin("PeriodEdit", 2, 1000, p.period, 1);
    AngleEdit = spin("AngleEdit", -90, 90, p.angleDeg, 1);
    OpaqueBox = new QCheckBox(this);
    OpaqueBox->setObjectName(QStringLiteral("OpaqueBox"));
    OpaqueBox->setChecked(p.opaqueDots);
    QrTextEdit = new QLineEdit(QString::fromStdString(p.qrText), this);
    QrTextEdit->setObjectName(QStringLiteral("QrTextEdit"));
    form->addRow(QStringLiteral("Scene"), SceneCombo);
    form->addRow(QStringLiteral("Dot area %"), DotAreaEdit);
    form->addRow(QStringLiteral("Period (pixels)"), PeriodEdit);
    form->addRow(QStringLiteral("Angle (degrees)"), AngleEdit);
    form->addRow(QStringLiteral("Opaque dots"), OpaqueBox);
    form->addRow(QStringLiteral("QR text"), QrTextEdit);
    AddOffsetChoice(form, p);
    AddFlapChoice(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void SimCameraPropertyPage::Apply()
{
    // The flap is set first, before the settings lock is taken here, because sceneOf calls the
    // flap source under that lock.
    ApplyFlap();
    std::lock_guard<std::mutex> g(settings_->lock);
    SimSceneParams p = sceneOf(*settings_);
    p.kind = SimSceneParams::KindOf(SceneCombo->currentIndex());
    p.dotArea = DotAreaEdit->value() / 100.0;
    p.period = PeriodEdit->value();
    p.angleDeg = AngleEdit->value();
    p.opaqueDots = OpaqueBox->isChecked();
    p.qrText = QrTextEdit->text().toStdString();
    // The offset widgets are always built by AddOffsetChoice in the constructor, so these pointers
    // are set.
    p.offset.ink = OffsetInkCombo->currentIndex();
    p.offset.patch = OffsetPatchCombo->currentIndex();
    p.offset.mottle = MottleEdit->value() / 100.0;
    p.offset.lineWidth = LineWidthEdit->value();
    setSceneOf(*settings_, p);
}

// ---- offset print ----
// The offset print's ink, patch, mottle (percent of the ink film) and line width.
void SimCameraPropertyPage::AddOffsetChoice(QFormLayout *form, const SimSceneParams &p)
{
    OffsetInkCombo = new QComboBox(this);
    OffsetInkCombo->setObjectName(QStringLiteral("OffsetInkCombo"));
    OffsetInkCombo->addItems({QStringLiteral("Cyan"), QStringLiteral("Magenta"), QStringLiteral("Yellow"),
                              QStringLiteral("Black")});
    OffsetInkCombo->setCurrentIndex(p.offset.ink);
    OffsetPatchCombo = new QComboBox(this);
    OffsetPatchCombo->setObjectName(QStringLiteral("OffsetPatchCombo"));
    OffsetPatchCombo->addItems({QStringLiteral("Solid"), QStringLiteral("Tint"), QStringLiteral("Lines")});
    OffsetPatchCombo->setCurrentIndex(p.offset.patch);
    MottleEdit = new QDoubleSpinBox(this);
    MottleEdit->setObjectName(QStringLiteral("MottleEdit"));
    MottleEdit->setRange(0, 100);
    MottleEdit->setValue(p.offset.mottle * 100);
    LineWidthEdit = new QDoubleSpinBox(this);
    LineWidthEdit->setObjectName(QStringLiteral("LineWidthEdit"));
    LineWidthEdit->setRange(1, 1000);
    LineWidthEdit->setValue(p.offset.lineWidth);
    form->addRow(QStringLiteral("Offset ink"), OffsetInkCombo);
    form->addRow(QStringLiteral("Offset patch"), OffsetPatchCombo);
    form->addRow(QStringLiteral("Mottle %"), MottleEdit);
    form->addRow(QStringLiteral("Line width (pixels)"), LineWidthEdit);
}

// The head's flap, where the camera sees one: moving it switches a Dot Shape
// sample between the top view and the side view.
void SimCameraPropertyPage::AddFlapChoice(QFormLayout *form)
{
    // Without both callbacks no flap row is added, FlapCombo stays null and ApplyFlap does
    // nothing.
    if (!settings_->flapSource || !settings_->setFlap)
        return;
    FlapCombo = new QComboBox(this);
    FlapCombo->setObjectName(QStringLiteral("FlapCombo"));
    FlapCombo->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    const char flap = settings_->flapSource();
    // Flap '1'..'3' selects item 0..2; any other value shows item 0.
    FlapCombo->setCurrentIndex(flap >= '1' && flap <= '3' ? flap - '1' : 0);
    form->addRow(QStringLiteral("Flap"), FlapCombo);
}

void SimCameraPropertyPage::ApplyFlap()
{
    if (FlapCombo && settings_->setFlap)
        settings_->setFlap(char('1' + FlapCombo->currentIndex()));
}
