// TFrmMain: creation, placement, closing and destruction.
#include "main.h"

#include "AboutDlg.h"
#include "Analyze_Settings.h"
#include "Canvas.h"
#include "Controls.h"
#include "DateFormats.h"
#include "Dialogs.h"
#include "FullScreen.h"
#include "ImageControl.h"
#include "IniLayout.h"
#include "JobStat.h"
#include "Language.h"
#include "LongLivedWindows.h"
#include "OutputFolders.h"
#include "Paths.h"
#include "Preview.h"
#include "Pump.h"
#include "RS.h"
#include "SettingsFileCheck.h"
#include "SysUtils.h"
#include "TextFiles.h"
#include "VCap.h"
#include "Videology.h"
#include "WindowRules.h"
#include "motiondetect.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace {

// An optional picture of the program folder: a file that is missing is
// skipped silently; one that cannot be read, or has the wrong size, is
// reported and skipped, and start-up goes on.
bool LoadOptionalPicture(const QString &fileName, TBitmap &into, QSize requiredSize = QSize())
{
    const QString path = plat::FindFileCaseless(fileName);
    if (!FileExists(path))
        return false;
    TBitmap picture;
    try {
        picture.LoadFromFile(path);
    } catch (const Exception &e) {
        ShowMessage(e.Message());
        return false;
    }
    if (requiredSize.isValid() && QSize(picture.Width(), picture.Height()) != requiredSize) {
        ShowMessage(QStringLiteral("The picture ") + path + QStringLiteral(" is ") +
                    QString::number(picture.Width()) + QStringLiteral(" x ") + QString::number(picture.Height()) +
                    QStringLiteral(" pixels, not ") + QString::number(requiredSize.width()) + QStringLiteral(" x ") +
                    QString::number(requiredSize.height()) + QStringLiteral("; it is not used."));
        return false;
    }
    into.Assign(picture);
    return true;
}

} // namespace

void TFrmMain::FormCreate()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);

    Motion = new TMotionDetect_bmp(nullptr);
    Motion->onGetImage = [this](TBitmap &bmp) { motionGetImage(bmp); };
    Motion->setDetectionSecs(0);
    InitMotion = true;
    ConnectPreview();

    // Tabs and items the first activation decides on.
    for (QWidget *tab : {Holepage, QVDtab, Selvotab})
        ImgPageControl->setTabVisible(ImgPageControl->indexOf(tab), false);
    QRCodePanel->hide();
    CreateQRCodeTIFF1->setVisible(false);
    setWindowTitle(QStringLiteral("KAVR³ PRO"));
    for (QWidget *tab : {ReflectionTab, DotShapeTab, ColorTab, Holepage})
        ImgPageControl->setTabVisible(ImgPageControl->indexOf(tab), true);
    InitControlInterface1->setVisible(true);

    for (TBitmap *b : {&PrevBild, &iBild, &rBild, &mBild, &bBild, &bRGBBild})
        b->SetSize(1280, 1024);
    ibild3D.SetSize(1024, 1024);
    rBild3D.SetSize(1024, 1024);
    Prev3D.SetSize(500, 500);
    Prev3D.Canvas().Rectangle(0, 0, 499, 499); // the canvas's default pen and brush
    DSBild3D.SetSize(200, 200);
    FFTBild.SetSize(1024, 1024);

    plat::FixProgramDateTimeFormats();

    drvindex = -1;
    CamSelected = false;
    CreateLanguageTable();
    PercDot->hide();
    PercEdit->hide();
    GPercRadius = -1.0;
    invTR = inv3D = RGBCartoon = false;

    HomeDir = ProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : ProgramFolder;
    while (HomeDir.size() > 1 && HomeDir.endsWith(QLatin1Char('/')))
        HomeDir.chop(1);
    cf_inifile = HomeDir + QStringLiteral("/KAVR3PRO.ini");
    // A write cut off by a crash may have left its temporary behind, in any
    // folder the program writes into.
    RemoveStaleOutputTemps(HomeDir, cf_inifile);
    // A settings file that cannot be read or is damaged is told of once (and
    // kept beside it); start-up goes on without the file: every setting then
    // takes its default.
    if (const QString settingsProblem = ini::CheckSettingsFile(cf_inifile); !settingsProblem.isEmpty())
        ShowMessage(settingsProblem);
    else if (!FileExists(cf_inifile))
        ShowMessage(cf_inifile + QStringLiteral("\\n NOT FOUND!"));
    // The device file last chosen; forgotten when it is no longer there.
    sn_inifile = ini::KAVR3::SNINI.Read(cf_inifile);
    if (!sn_inifile.isEmpty() && !FileExists(sn_inifile))
        sn_inifile.clear();

    Sprache = ini::KAVR3::Language.Read(cf_inifile);
    Units = ini::KAVR3::ReadUnits(cf_inifile);
    const TUnitsText unitsText = UnitsText(Units);
    ScreenRulingLabel->setText(unitsText.Ruling);
    ApplyReliefUnits(ReliefUnitsOf(Units));
    ScreenRulingLabel3D->setText(ScreenRulingLabel->text());

    LoadAnalysisSettings(cf_inifile);
    LoadIndexRefList();

    // The pictures first: the screening-type icon is drawn from them.
    CreateBrandImages();
    MessMode = DEFAULTMODE;
    LockScreenRuling = 0;
    DrawScreeningType();

    DrawKreis = MerkeWinkel = false;
    OldMark = StartPos = EndPos = TPoint{0, 0};
    xs = ys = zoomon = 0;
    ResetAnalysis();

    SetActivePage(TransmissionTab);
    TransResPanel->show();
    DotResPanel->setVisible(true);
    Mottlepanel->hide();
    Analysebtn->show();

    SetBrand();
    LoadOptionalPictures();

    if (LoadLanguage(Sprache))
        SetLanguage();

    DensLabel->setText(DensLabelText(DensTHbar->Position()));
    LoadPlateTypeHint();

    SelvoMesstype = 0;
    SelvoZero = SelvoSolid = SelvoActual = 0;
    for (QLabel *l : {ZeroSelvo, Thickness, Relief})
        l->setStyleSheet(QStringLiteral("color: black"));
    QuerSchnImg->setFixedSize(200, 200);
    HoleGrid->SetColWidths(0, 50);
    HoleGrid->SetColWidths(1, 70);
    // The sums show whole, measured with the table's font: "SUM"/"AVG", then
    // up to 30 diameters and 30 areas added up (99999.9 µm, 99999999.9 µm²).
    {
        const QFontMetrics fm(HolesumGrid->font());
        const auto room = [&fm](const char *widest) { return fm.horizontalAdvance(QString::fromLatin1(widest)) + 12; };
        HolesumGrid->SetColWidths(0, std::max(room("SUM"), room("AVG")));
        HolesumGrid->SetColWidths(1, room("88888.8"));
        HolesumGrid->SetColWidths(2, room("88888888.8"));
    }
    HoleCounter = 0;
    HoleSum[0] = HoleSum[1] = 0;
    ClearUnderCut();

    resize(1075, 788);
    closing = false;
    onstart = true;
}

void TFrmMain::LoadOptionalPictures()
{
    TBitmap logo;
    if (LoadOptionalPicture(HomeDir + QStringLiteral("/PLlogo.bmp"), logo))
        PrivateLabel->setPixmap(QPixmap::fromImage(logo.Image()));
    LoadOptionalPicture(HomeDir + QStringLiteral("/Preview3D.bmp"), Prev3D, QSize(Prev3D.Width(), Prev3D.Height()));
    // The white reference of the flat-field correction: a corrupt or mis-sized
    // file falls back to the next one, and at last to plain white.
    const QSize whiteSize(bRGBBild.Width(), bRGBBild.Height());
    if (!LoadOptionalPicture(HomeDir + QStringLiteral("/BKRGB0.bmp"), bRGBBild, whiteSize) &&
        !LoadOptionalPicture(HomeDir + QStringLiteral("/BKRGB.bmp"), bRGBBild, whiteSize))
        bRGBBild.Image().fill(Qt::white);
}

void TFrmMain::LoadPlateTypeHint()
{
    PlateTypeTrans->setToolTip(QString());
    const int n = PlateTypeTrans->currentIndex();
    if (n < 0 || n >= 4)
        return;
    const QString path = plat::FindFileCaseless(HomeDir + QStringLiteral("/PLATETYPE") + QString::number(n) +
                                                QStringLiteral(".txt"));
    QStringList lines;
    if (!FileExists(path) || !plat::ReadTextLines(path, lines))
        return; // a hint file that cannot be read is skipped
    QString hint;
    for (int i = 1; i < lines.size(); ++i)
        hint += lines[i] + QLatin1Char('\n');
    PlateTypeTrans->setToolTip(hint);
}

// ---- placement ----------------------------------------------------------------

namespace {
TPlacementRules ScreenRules()
{
    TPlacementRules rules;
    for (QScreen *s : QGuiApplication::screens())
        rules.Screens.push_back(s->availableGeometry());
    return rules;
}
} // namespace

void TFrmMain::RestorePlacement()
{
    // What StorePlacement wrote comes back as it was: the frame's corner and
    // the inside's size, taken the same way on both sides.
    const QRect now = plat::Placement(this);
    const QRect stored(ini::MAIN::LEFT.Read(cf_inifile, now.x()), ini::MAIN::TOP.Read(cf_inifile, now.y()),
                       ini::MAIN::WIDTH.Read(cf_inifile, now.width()), ini::MAIN::HEIGHT.Read(cf_inifile, now.height()));
    plat::SetPlacement(this, CorrectPlacement(stored, ScreenRules()));
    plat::FitOnScreen(this);
}

void TFrmMain::StorePlacement()
{
    const QRect r = PlacementToStore(plat::Placement(this), ScreenRules().Minimum);
    ini::MAIN::LEFT.Write(cf_inifile, r.left());
    ini::MAIN::WIDTH.Write(cf_inifile, r.width());
    ini::MAIN::TOP.Write(cf_inifile, r.top());
    ini::MAIN::HEIGHT.Write(cf_inifile, r.height());
}

void TFrmMain::FormResize()
{
    if (!onstart)
        StorePlacement();
}

void TFrmMain::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    FormResize();
}

void TFrmMain::moveEvent(QMoveEvent *e)
{
    QMainWindow::moveEvent(e);
    // The camera's preview window stays over the page control.
    if (FrmPreview && FrmPreview->isVisible())
        PlacePreview(5, 25, 10, 30);
}

void TFrmMain::ImgPageControlResize()
{
    if (FrmPreview)
        PlacePreview(5, 35, 10, 40);
}

void TFrmMain::PlacePreview(int dx, int dy, int dw, int dh)
{
    const QPoint p = ImgPageControl->mapToGlobal(QPoint(0, 0));
    FrmPreview->setGeometry(p.x() + dx, p.y() + dy, std::max(1, ImgPageControl->width() - dw),
                            std::max(1, ImgPageControl->height() - dh));
}

void TFrmMain::GradientPanelResize()
{
    QWidget *banner = QUELTLogo->parentWidget();
    GradientImg->setGeometry(0, 0, banner->width(), banner->height());
    const int left = GradientPanel->width() - QUELTLogo->width() - 3;
    QUELTLogo->move(left, 0);
    PrivateLabel->move(left - 70, 4);
    ReportImg->move(left - 100, 4);
}

// ---- closing ----------------------------------------------------------------------

bool TFrmMain::FormCloseQuery()
{
    // A second close while the first still waits is ignored.
    if (closeWaiting_)
        return false;
    // A close inside start-up's own waits cannot wait for start-up to end
    // (it would wait on itself): it is carried out when start-up has finished.
    if (onstart && firstActivateRunning) {
        closeAfterStart_ = true;
        return false;
    }
    closeWaiting_ = true;
    // A camera setting that never finishes keeps the program open no longer than CloseWaitMs.
    plat::WaitUntil([] { return CameraIdle; }, CloseWaitMs);
    closeWaiting_ = false;
    if (FrmPreview)
        FrmPreview->VideoStatus = 0;
    return true;
}

void TFrmMain::closeEvent(QCloseEvent *e)
{
    const QScopedValueRollback<bool> underway(closeRunning_, true);
    // The shift log's rows are kept however the program ends (its menu, the
    // title bar, the session's end); rows no shift file takes are kept in a
    // new shift or left, as the operator chooses, or the program stays open.
    // A signal has kept them already, and asks no one; one that came while
    // the operator was asked ends the program all the same.
    if (JobStatFrm && !ProgramEndsOnSignal() && JobStatFrm->KeepRows() == TJobStatFrm::TRowsKept::Stay &&
        !ProgramEndsOnSignal()) {
        e->ignore();
        return;
    }
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    // Kept also when the window was only moved, which stores nothing on its own.
    StorePlacement();
    ShutDownDevices();
    e->accept();
    MainWindowClosed();
}

void TFrmMain::ShutDownDevices()
{
    if (devicesDown_)
        return;
    devicesDown_ = true;
    if (FrmPreview) {
        FrmPreview->VideoStatus = -1; // no frame is handled any more
        if (FrmPreview->gCap)
            FrmPreview->gCap->StopPreview();
    }
    if (FrmRS && FrmRS->DeviceReady)
        FrmRS->SetLED(0, 0);
}

void TFrmMain::FormDestroy()
{
    closing = true;
    ShutDownDevices();
    for (TBitmap *b : {&PrevBild, &iBild, &rBild, &bBild, &bRGBBild, &ibild3D, &rBild3D, &Prev3D, &DSBild3D, &FFTBild,
                       &mBild})
        b->SetSize(0, 0);
    std::fill(std::begin(LastBmp), std::end(LastBmp), nullptr);
    FreeLanguageTable();
    delete Motion;
    Motion = nullptr;
}

void TFrmMain::Exit1Click()
{
    // Frames go to the live picture again when the window stays open.
    const bool wasClosing = closing;
    closing = true;
    if (!close())
        closing = wasClosing;
}

void TFrmMain::DotIntersectionArea1Click()
{
    MessMode = MANMODE3;
}

void TFrmMain::Timer3Timer()
{
    // The GUI-resource usage; its 80 % error goes to the application's handler.
    SetStatusPanel(9, ResourceUsageText());
}

void TFrmMain::About1Click()
{
    TFrmAbout::Execute(this);
}

void TFrmMain::Maximize1Click()
{
    // The page image's picture over the whole screen, as the page shows it
    // (the live view covers only part of the page's bitmap); QVD, Hole and
    // the relief page have none to show.
    TImage *const images[] = {ImgTrans, ImgRefl, Imgshape, Img4Color};
    const int p = ResultPageOf(PageKindOf(ImgPageControl->currentWidget()));
    TFrmFullScreen::ShowPicture(p >= 0 && p <= 3 ? images[p]->pixmap().toImage() : QImage(), this);
}
