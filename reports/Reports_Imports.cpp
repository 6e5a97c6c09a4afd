// TFrmReports: the imports from the high-resolution companion program. Each
// asks the companion over the settings window's link, reads the reply line
// and the picture that came with it, and only then fills its panel, so a
// failed import leaves the panel as it was.
#include "Reports.h"

#include "Controls.h"
#include "DateFormats.h"
#include "Dialogs.h"
#include "Paths.h"
#include "Reports_ImportsLogic.h"
#include "Settings.h"
#include "SysUtils.h"
#include "WaitCursor.h"
#include "main.h"

#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace {

const QString NoImage = QStringLiteral("No Image from KAVR\u00B3HR available");
const QString NoInfo = QStringLiteral("No Info from KAVR\u00B3HR available");

// The companion's latest reply line.
QString LastReply()
{
    if (!FrmSettings || !FrmSettings->TCPIPReceive)
        return QString();
    const TMemoLines &l = FrmSettings->TCPIPReceive->Lines;
    return l.Count() ? l[l.Count() - 1] : QString();
}

// The picture that came with the reply; none (the operator told which file
// could not be read) when it cannot be loaded.
std::optional<TBitmap> ReplyPicture()
{
    const QString file =
        plat::FindFileCaseless(plat::JoinPath(FrmMain ? FrmMain->HomeDir : QString(), QStringLiteral("KAVR3HRSTREAM.bmp")));
    try {
        TBitmap b;
        b.LoadFromFile(file);
        return b;
    } catch (const Exception &e) {
        ShowMessage(QStringLiteral("KAVR\u00B3HR: %1").arg(e.Message()));
        return std::nullopt;
    }
}

QString LongTimeNow() { return plat::TimeToStr(plat::Now()); }

// One import at a time: the import controls wait with it.
struct TImportGuard {
    TFrmReports &w;
    bool ok;
    explicit TImportGuard(TFrmReports &f, bool began) : w(f), ok(began) {}
    ~TImportGuard();
};

} // namespace

// The four controls that start an import.
bool TFrmReports::BeginImport()
{
    if (importing_)
        return false;
    importing_ = true;
    for (QWidget *c : std::initializer_list<QWidget *>{LaserWSIImg, KAVRHRTPbtn, KVRHRVbtn, KAVRHRGetStructure})
        c->setEnabled(false);
    return true;
}

void TFrmReports::EndImport()
{
    for (QWidget *c : std::initializer_list<QWidget *>{LaserWSIImg, KAVRHRTPbtn, KVRHRVbtn, KAVRHRGetStructure})
        c->setEnabled(true);
    importing_ = false;
}

namespace {
TImportGuard::~TImportGuard()
{
    if (ok)
        w.EndImport();
}
} // namespace

void TFrmReports::ConnectImports()
{
    LaserWSIImg->OnClick = [this] { LaserWSIImgClick(); };
    connect(KAVRHRTPbtn, &QPushButton::clicked, this, [this] { KAVRHRTPbtnClick(); });
    connect(KVRHRVbtn, &QPushButton::clicked, this, [this] { KVRHRVbtnClick(); });
    connect(KAVRHRGetStructure, &QPushButton::clicked, this, [this] { KAVRHRGetStructureClick(); });
}

void TFrmReports::LaserWSIImgClick()
{
    const TImportGuard guard(*this, BeginImport());
    if (!guard.ok)
        return;
    if (!FrmSettings || !FrmSettings->GetKAVR3HRImg(1)) {
        ShowMessage(NoImage);
        return;
    }
    const TCompanionReply r = SplitCompanionReply(LastReply());
    if (r.TabPos < 8) {
        ShowMessage(NoImage);
        return;
    }
    if (r.Letter != QLatin1Char('B')) {
        ShowMessage(QStringLiteral("No MASK WSI Measurement from KAVR\u00B3HR available"));
        return;
    }
    const std::optional<TBitmap> pic = ReplyPicture();
    if (!pic)
        return;
    QString ruling, unit;
    SplitRulingUnit(r.Field(2), ruling, unit);
    WSIAreaResult->setText(r.Field(1));
    WSILLcm->setText(ruling);
    ScreenRulingWSI->setText(unit);
    LaserWSIImg->Picture = *pic;
    LaserWSIImg->Refresh();
}

namespace {
struct TDotPanel {
    QLabel *area, *ruling, *unit, *diam, *time;
    TReportPicture *img;
};

// The test-patch and vector-oriented imports: letters first..last accepted.
// Both report every failure: an operator whose click does nothing cannot tell
// a refused reply from a lost one.
// True when the panel was filled.
bool ImportDotPanel(const TDotPanel &p, QChar first, QChar last)
{
    auto fail = [](const QString &text) {
        ShowMessage(text);
        return false;
    };
    if (!FrmSettings || !FrmSettings->GetKAVR3HRImg(1))
        return fail(NoInfo);
    const TCompanionReply r = SplitCompanionReply(LastReply());
    if (r.TabPos < 8)
        return fail(NoImage);
    if (r.Letter < first || r.Letter > last)
        return fail(QStringLiteral("No PLATE DOT Measurement from KAVR\u00B3HR available"));
    const std::optional<TBitmap> pic = ReplyPicture();
    if (!pic)
        return false;
    QString ruling, unit;
    SplitRulingUnit(r.Field(2), ruling, unit);
    p.area->setText(r.Field(1));
    p.ruling->setText(ruling);
    p.unit->setText(unit);
    p.diam->setText(r.Field(4));
    p.time->setText(LongTimeNow());
    p.img->Picture = *pic;
    p.img->Refresh();
    return true;
}
} // namespace

void TFrmReports::KAVRHRTPbtnClick()
{
    const TImportGuard guard(*this, BeginImport());
    if (!guard.ok)
        return;
    const WaitCursor wait;
    // An imported value is judged as a measured one is.
    if (ImportDotPanel({TDLAreaRes, TDLLCMRes, TLcmLabel, TDotDiamRes, TDLTime, TDotLossImg}, QLatin1Char('F'),
                       QLatin1Char('I')))
        CheckTolPlatePanel(2);
}

void TFrmReports::KVRHRVbtnClick()
{
    const TImportGuard guard(*this, BeginImport());
    if (!guard.ok)
        return;
    const WaitCursor wait;
    if (ImportDotPanel({VDLAreaRes, VDLLCMRes, VLcmLabel, VDotDiamRes, VDLTime, VDotLossImg}, QLatin1Char('F'),
                       QLatin1Char('G')))
        CheckTolPlatePanel(1);
}

void TFrmReports::KAVRHRGetStructureClick()
{
    const TImportGuard guard(*this, BeginImport());
    if (!guard.ok)
        return;
    const WaitCursor wait;
    if (!FrmSettings || !FrmSettings->GetKAVR3HRData()) {
        ShowMessage(NoInfo);
        return;
    }
    const TCompanionReply r = SplitCompanionReply(LastReply());
    if (r.TabPos < 7) {
        ShowMessage(NoInfo);
        return;
    }
    if (r.Letter != QLatin1Char('K') && r.Letter != QLatin1Char('L')) {
        ShowMessage(QStringLiteral("No PLATE STRUCTURE Measurement from KAVR\u00B3HR available"));
        return;
    }
    // The pictures are fetched and read before anything is shown.
    std::optional<TBitmap> structure, graph;
    if (FrmSettings->GetKAVR3HRImg(0) && !(structure = ReplyPicture()))
        return;
    if (FrmSettings->GetKAVR3HRImg(2) && !(graph = ReplyPicture()))
        return;
    StructureEdit->setText(r.Field(1));
    if (structure) {
        PPlatestr = *structure;
        StructImg->Picture = PPlatestr;
        StructImg->Refresh();
    }
    if (graph) {
        PPlateGraph = *graph;
        struktprofilimg->Picture = PPlateGraph;
        struktprofilimg->Refresh();
    }
}
