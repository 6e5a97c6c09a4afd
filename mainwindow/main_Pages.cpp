// TFrmMain: the measuring pages: page numbers, the page switch, the scroll-box
// helpers, the screening type and the cleared result panel.
#include "main.h"

#include "Analyze_Model.h"
#include "Dialogs.h"
#include "IniLayout.h"
#include "Language.h"
#include "Paths.h"
#include "Preview.h"
#include "ResultTexts.h"
#include "RS.h"
#include "Runtime.h"
#include "Settings.h"
#include "main_Peers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

TPageKind TFrmMain::PageKindOf(QWidget *aPage) const
{
    if (aPage == TransmissionTab)
        return TPageKind::Transmission;
    if (aPage == ReflectionTab)
        return TPageKind::Reflection;
    if (aPage == DotShapeTab)
        return TPageKind::DotShape;
    if (aPage == ColorTab)
        return TPageKind::Color4;
    if (aPage == QVDtab)
        return TPageKind::QVD;
    if (aPage == Morvanetab)
        return TPageKind::Morvane;
    if (aPage == Holepage)
        return TPageKind::Hole;
    return TPageKind::Relief; // the relief page and any other sheet
}

int TFrmMain::GetPageIndex(QWidget *aPage) const
{
    return PageNumberOf(PageKindOf(aPage));
}

void TFrmMain::SetActivePage(QWidget *aPage)
{
    const bool quiet = pageSwitchQuiet_;
    pageSwitchQuiet_ = true;
    ImgPageControl->setCurrentWidget(aPage);
    pageSwitchQuiet_ = quiet;
}

TPageInputs TFrmMain::PageInputs(TPageKind kind) const
{
    TPageInputs in;
    in.Kind = kind;
    in.PlateType = (kind == TPageKind::DotShape ? PlateType3DCombo : PlateTypeTrans)->currentIndex();
    in.LockScreenRuling = LockScreenRuling;
    in.Channel = RGBGroup->currentIndex();
    in.SettingsExpert = FrmSettings && FrmSettings->ExpertMode->isChecked();
    in.IniExpert = ini::KAVR3::EXPERTMODE.Read(cf_inifile);
    in.UseWhiteLed = ini::KAVR3::USEWHITELED.Read(cf_inifile);
    in.BrReflPos = BRReflBar->Position();
    in.Br3DPos = BR3DTrack->Position();
    return in;
}

void TFrmMain::ApplyPageSetup(const TPageSetup &setup)
{
    for (const auto &[name, on] : setup.Visible)
        if (QWidget *w = findChild<QWidget *>(name))
            w->setVisible(on);
    for (const auto &[name, on] : setup.Enabled)
        if (QWidget *w = findChild<QWidget *>(name))
            w->setEnabled(on);
    if (!setup.FFTCaption.isEmpty())
        FFTBx->setText(setup.FFTCaption);
}

void TFrmMain::ImgPageControlChange(QObject *Sender)
{
    // Run again by the settings dialog on the page already shown: the page
    // is set up anew but its analysis and result stay.
    const bool samePage = Sender && Sender == FrmSettings;
    // Another page lights the head again: with the operator's brightness, not
    // a loaded picture's shown on the bar.
    if (!samePage) {
        TakeBackOperatorBrightness();
        // A QR read armed on the page left is disarmed: Capture and Analyse
        // measure the new page again.
        isqrCode = false;
    }
    QWidget *active = ImgPageControl->currentWidget();
    const TPageKind kind = PageKindOf(active);
    const int page = PageNumberOf(kind);

    // The customised plate-type dialog serves the three plate pages only (the
    // relief page shares the Transmission page's number).
    if (!CustomizablePage() && CustomPlateSetting)
        CustomPlateSetting->hide();
    ApplyReliefUnits(ReliefUnitsOf(Units));
    if (LaySample)
        LaySample(kind, -1);
    if (FrmRS)
        FrmRS->ReadKlappe();
    ini::MAIN::PAGE.Write(cf_inifile, page);

    // A running gauge reading stops; the zero, thickness and relief taken
    // stay, as the statistics' gauge columns read against that zero.
    SelvoMesstype = 0;
    for (QLabel *l : {ZeroSelvo, Thickness, Relief})
        l->setStyleSheet(QStringLiteral("color: black"));
    SelvoTimer->stop();
    SetStatusPanel(7, QString());
    TransResPanel->update();
    MessMode = DEFAULTMODE;
    if (FrmPreview)
        FrmPreview->VideoStatus = 4;
    CamSelected = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RGBCartoon = false;
    GPercRadius = -1.0;
    GDensity = 0;
    PlateTypeTrans->setToolTip(QString());

    if (!samePage) {
        ResetAnalysis();
        ForgetShownResults();
        // The cursor read-out and the ruler describe the last page's image.
        for (int i = 0; i <= 6; ++i)
            SetStatusPanel(i, QString());
    }
    POSNEGPanel->hide();
    ImgPageControl->update();
    // The scale caption shows with the loaded picture it describes.
    ImgInfo->setVisible(ImgInfoPage == active);

    SetPlateTypes(PlateTypeTrans, PlateType3DCombo);

    if (ZoomOnPage[page] != 0) {
        ZoomOnPage[page] = 0;
        ImageZoom->hide();
    }
    zoomon = 0;

    // The page's own block.
    const TPageInputs in = PageInputs(kind);
    TPageLedPowers pwr;
    pwr.Pwr3D = LedPwr3D;
    pwr.Offset = LedPwrOffset;
    pwr.Black = LedPwrBlack;
    pwr.BlackB = LedPwrBlackB;
    pwr.BlackC = LedPwrBlackC;
    pwr.R = LedPwrR;
    pwr.G = LedPwrG;
    pwr.B = LedPwrB;
    pwr.W = LedPwrW;
    pwr.A = LedPwrA;
    pwr.RGB = LedPwrRGB;
    pwr.White = LedPwrWhite;
    const TPageSetup setup = PageSetup(in, pwr);
    ApplyPageSetup(setup);
    GradientPanel->update();
    switch (kind) {
    case TPageKind::Transmission:
        BRREFLValue->setText(QStringLiteral("B=") + QString::number(BRReflBar->Position()));
        LoadPlateTypeHint();
        break;
    case TPageKind::DotShape:
        // Set up again for the settings, the page keeps its reference, its
        // results and the depths now in use.
        if (samePage)
            break;
        // The reference in force stays (a material may have chosen it); the
        // first time, the one chosen last.
        if (RefInForce.Chosen) {
            // Its plate type and depths were applied when it was chosen: a
            // type or depths the operator chose since then stay.
            const dotshape::TRefInForce kept = RefInForce;
            dotshape::TRefInForce again = kept;
            again.PlateType = -1;
            again.HasDepths = false;
            UseReference(again);
            RefInForce = kept;
        } else {
            IndexRefList->setCurrentIndex(ini::KAVR3::D3INDEXREF.Read(cf_inifile));
            if (!IndexRefList->currentText().isEmpty())
                Load3DRef(IndexRefList->currentText());
            else
                QuerSchnImg->hide();
        }
        ManPtsCount = 0;
        DotArea3D->setText(QStringLiteral("--.-%"));
        LCM3D->setText(QStringLiteral("---"));
        break;
    case TPageKind::Relief:
        SelvotabShow();
        break;
    default:
        break;
    }
    if (FrmRS && FrmRS->DeviceReady && setup.SendLed) {
        if (!setup.Flap.isNull() && FrmRS->GetKlappe() != setup.Flap)
            ShowMessage(LangMessage(setup.FlapMessage));
        FrmRS->SetLED(setup.LedMask, setup.LedPower);
    }
    if (kind == TPageKind::Relief)
        SelvoTimer->start();
    if (setup.PlateTypeSetup)
        PlateTypeTransChange(PlateTypeTrans);

    zoomon = ZoomOnPage[page];
    RedrawZoomed();
    if (CustomPlateSetting && CustomPlateSetting->isVisible())
        CustomPlateSetting->GetSettings();
    QApplication::restoreOverrideCursor();
}

void TFrmMain::CenterSB(QScrollArea *aBox)
{
    QScrollBar *v = aBox->verticalScrollBar();
    QScrollBar *h = aBox->horizontalScrollBar();
    const QWidget *content = aBox->widget();
    const int rangeV = content ? content->height() : 0;
    const int rangeH = content ? content->width() : 0;
    // The scroll bar clamps a negative position to 0.
    v->setValue(std::max(0, (rangeV - aBox->viewport()->height()) / 2));
    h->setValue(std::max(0, (rangeH - aBox->viewport()->width()) / 2));
    aBox->update();
}

void TFrmMain::TopSB(QScrollArea *aBox)
{
    aBox->verticalScrollBar()->setValue(0);
    aBox->horizontalScrollBar()->setValue(0);
    aBox->update();
}

// ---- screening type ---------------------------------------------------------------

void TFrmMain::DrawScreeningType()
{
    QImage icon(34, 34, QImage::Format_RGB32);
    icon.fill(QColor(0xE0, 0xDF, 0xE3)); // the panel colour 14933984
    if (LockScreenRuling >= 0 && LockScreenRuling < Screeningtypes.size()) {
        QPainter p(&icon);
        p.drawImage(0, 0, Screeningtypes[LockScreenRuling]);
    }
    LockScreenRulingImg->setPixmap(QPixmap::fromImage(icon));
}

void TFrmMain::LockScreenRulingImgClick(QObject *Sender)
{
    Q_UNUSED(Sender);
    zoomon = 0;
    RedrawZoomed();
    if (MessMode != DEFAULTMODE)
        return;
    const TPageKind kind = PageKindOf(ImgPageControl->currentWidget());
    const int page = PageNumberOf(kind);
    LockScreenRuling = NextScreeningType(LockScreenRuling, kind, PlateTypeTrans->currentIndex());
    DrawScreeningType();
    switch (LockScreenRuling) {
    case 0:
        LcmEdit->hide();
        GScreenRuling = -1.0;
        ResetAnalysis();
        AlternativeCBox->clear();
        AlternativeCBox->show();
        SetAltResult(nullptr);
        for (QWidget *w : std::initializer_list<QWidget *>{FMResultOK, AddAlternativebtn, RemoveDotFMbtn, PercDot,
                                                           PercEdit})
            w->hide();
        Alternativebtn->setEnabled(true);
        CalcManbtn->setEnabled(true);
        GPercRadius = -1.0;
        LcmResult->setStyleSheet(QStringLiteral("color: black"));
        break;
    case 1:
        LcmEdit->setText(LcmResult->text());
        LcmEdit->show();
        LcmEdit->setFocus();
        LcmResult->setStyleSheet(QStringLiteral("color: grey"));
        for (QWidget *w : std::initializer_list<QWidget *>{FMResultOK, AddAlternativebtn, RemoveDotFMbtn})
            w->hide();
        AlternativeCBox->show();
        Alternativebtn->setEnabled(Analysed);
        CalcManbtn->setEnabled(true);
        PercDot->show();
        GPercRadius = -1.0;
        break;
    default:
        LcmEdit->hide();
        AllShapes = LockScreenRuling == 2;
        ResetAnalysis();
        AlternativeCBox->clear();
        AlternativeCBox->hide();
        SetAltResult(nullptr);
        LcmResult->setText(QStringLiteral("FM Screen"));
        if (page == 0)
            for (QWidget *w : std::initializer_list<QWidget *>{FMResultOK, AddAlternativebtn, RemoveDotFMbtn})
                w->show();
        Alternativebtn->setEnabled(false);
        CalcManbtn->setEnabled(false);
        PercDot->hide();
        PercEdit->hide();
        GPercRadius = -1.0;
        GScreenRuling = -1.0;
        break;
    }
    fuzzybx->setVisible(LockScreenRuling < 2 && page != 2);
}

// ---- result panel -----------------------------------------------------------------

void TFrmMain::ForgetShownResults()
{
    AlternativeCBox->clear();
    AlternativeCBox->setCurrentText(QString());
    SetAltResult(nullptr);
    // A dot measured on the Dot Shape page goes with its cross-section (a
    // loaded 3-D reference's values stay).
    if (DotReadingShown)
        ForgetDotShapeReading();
    // The spin and centre buttons adjust a measured dot; the next one enables them.
    for (QWidget *w : std::initializer_list<QWidget *>{SB10, SB30, SB60, DX10, DX30, DX60})
        w->setEnabled(false);
}

void TFrmMain::SetAltResult(PSortedDotList aAlternative)
{
    StainRes->setText(QStringLiteral("- -.- "));
    if (!aAlternative)
        ApplyPanel(ClearedPanel(PanelInputs()));
    else
        ShowAltClass(aAlternative);
    ResLineWidth->setText(QStringLiteral("- -  "));
    LineResRes->setText(QStringLiteral("- -  "));
    ResLineWidth->hide();
    LineWidthLabel->hide();
}
