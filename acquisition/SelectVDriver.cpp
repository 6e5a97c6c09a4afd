#include "SelectVDriver.h"

#include "Controls.h"
#include "VCap.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>

namespace {

TVideoCapture *CameraView(QWidget *parent, const char *name)
{
    auto *v = Named(new TVideoCapture(parent), name);
    v->setFixedSize(160, 128);
    QPalette pal = v->palette();
    pal.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0)); // sky blue
    v->setPalette(pal);
    v->WantBitmaps = v->WantAudio = v->WantDVAudio = v->WantAudioPreview = v->WantPreview = v->WantCapture = true;
    v->BitmapPixelFormat = pf24bit;
    v->UseFrameRate = false;
    v->SetFrameRate(12);
    v->PreallocFileSize = 1;
    v->setCursor(Qt::PointingHandCursor);
    return v;
}

// Opens one camera for bitmaps only and checks that it delivers; when it
// does, opens it again with its live picture wanted.
bool TryCamera(TVideoCapture *v, const QString &name)
{
    TGraphConfig cfg;
    v->SaveGraph(&cfg);
    cfg.VCapSource = name;
    cfg.ACapSource = name;
    cfg.WantAudio = cfg.WantAudioPreview = cfg.WantCapture = cfg.WantDVAudio = cfg.WantPreview = false;
    cfg.WantBitmaps = true;
    v->RestoreGraph(&cfg);
    if (!v->TestPreview())
        return false;
    cfg.WantPreview = true;
    v->RestoreGraph(&cfg);
    return true;
}

} // namespace

TSVDriverFrm::TSVDriverFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SVDriverFrm"));
    setWindowTitle(QStringLiteral("Select KAVR³PRO Video Driver"));
    auto *row = new QHBoxLayout(this);
    VCap1 = CameraView(this, "VCap1");
    VCap2 = CameraView(this, "VCap2");
    row->addWidget(VCap1);
    row->addWidget(VCap2);
    VCap1->installEventFilter(this);
    VCap2->installEventFilter(this);
}

// The capture controls go with the window (their destruction empties the
// global device lists).
TSVDriverFrm::~TSVDriverFrm() = default;

bool TSVDriverFrm::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
        if (o == VCap1) {
            VCap1Click();
            return true;
        }
        if (o == VCap2) {
            VCap2Click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TSVDriverFrm::StartPreview(const QString &s1, const QString &s2)
{
    selected = -1;
    if (TryCamera(VCap1, s1))
        selected = 0;
    if (TryCamera(VCap2, s2))
        selected = selected == -1 ? 1 : -1;
    // Both pictures for the operator to choose from; a camera that does not
    // start shows its empty control without an error box.
    VCap1->StartPreview(false);
    VCap2->StartPreview(false);
}

void TSVDriverFrm::VCap1Click()
{
    selected = 0;
    accept();
}

void TSVDriverFrm::VCap2Click()
{
    selected = 1;
    accept();
}
