// TFrmMain: brand, captions and hints from the language table, the plate-type
// combos of the active page, the unit captions and the Settings command.
#include "main.h"

#include "Controls.h"
#include "IniLayout.h"
#include "Language.h"
#include "PageTable.h"
#include "Preview.h"
#include "ResultTexts.h"
#include "RS.h"
#include "Runtime.h"
#include "Settings.h"
#include "main_Peers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabWidget>

namespace {

// A menu or button text as a label shows it: without its key mark ("&&" is a plain "&").
QString WithoutKeyMark(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The QVD page's caption: a Velmark head's own name, else the language's.
QString QVDTabText(int brand)
{
    return brand == 4 ? QStringLiteral("QVD Velmark") : LangText(LangSection(QStringLiteral("MAINTABS")) + 6);
}

} // namespace

void TFrmMain::SetBrand()
{
    brand = ini::KAVR3::ReadBrand(cf_inifile);
    if (brand == 6)
        for (QWidget *tab : {TransmissionTab, QVDtab, Selvotab, Holepage})
            ImgPageControl->setTabVisible(ImgPageControl->indexOf(tab), false);
    else // after a device change of another brand (the first activation sets the other three)
        ImgPageControl->setTabVisible(ImgPageControl->indexOf(TransmissionTab), true);
    ImgPageControl->setTabText(ImgPageControl->indexOf(QVDtab), QVDTabText(brand));
    if (brand >= 0 && brand < LogoImgs.size()) {
        QUELTLogo->setPixmap(QPixmap::fromImage(LogoImgs[brand]));
        GradientImg->setPixmap(QPixmap::fromImage(GradientImgs[brand]));
    }
}

void TFrmMain::SetLanguage()
{
    auto text = [](QAction *a, int i) { a->setText(LangText(i)); };
    auto hint = [](QWidget *w, int i) { w->setToolTip(LangTextNoAmp(i)); };

    const int m = LangSection(QStringLiteral("MAINMENU"));
    File1->setTitle(LangText(m + 1));
    text(LoadBitmap1, m + 2);
    hint(FileOpenBtn, m + 2);
    text(SaveBitmap1, m + 3);
    text(SaveImage, m + 3);
    hint(Savebtn, m + 3);
    text(Print1, m + 4);
    hint(Printbtn, m + 4);
    Tools1->setTitle(LangText(m + 5));
    text(Statistics1, m + 6);
    text(ImageCompare1, m + 7);
    DeviceMenu->setTitle(LangText(m + 8));
    text(InitVideoSource1, m + 9);
    text(InitControlInterface1, m + 10);
    const QString help = LangText(m + 11);
    Help1->setTitle(help);
    Help2->setText(help);
    HelpMicroPerforation1->setText(help);
    HelpVOZAZuzev1->setText(help + QStringLiteral(" VOZAZuzev"));
    text(About1, m + 12);
    text(eXit2, m + 13);
    text(Settings1, m + 14);
    text(Calibrate1, m + 15);
    text(CopyImage1, m + 16);
    text(CopyImage_, m + 16);
    text(CopyData1, m + 17);
    text(RedrawImage1, m + 18);
    text(DrawDotShape1, m + 19);
    text(DrawDiameter1, m + 20);
    text(DrawHeight1, m + 21);
    text(DrawAngle1, m + 22);
    text(AddtoStatistics1, m + 23);
    Reports1->setTitle(LangText(m + 24));
    text(LaserCheckReport1, m + 25);
    text(Platecheckreport1, m + 26);
    text(Printcheckreport1, m + 27);
    text(OffsetSpecial1, m + 28);
    text(ReportReference1, m + 29);
    text(Maximize1, m + 30);
    text(Connect, m + 31);
    for (int k = 0; k < 10 && k < RGBGroup->count(); ++k)
        RGBGroup->setItemText(k, LangText(m + 32 + k));
    RGBGroup->setCurrentIndex(4);
    text(CopyAllData1, m + 42);
    text(CopyLine1, m + 43);
    text(OutputXML1, m + 44);
    hint(XMLbtn, m + 44);
    text(ResultStatistics1, m + 45);
    text(CreateQRCodeTIFF1, m + 46);
    text(DotIntersectionArea1, m + 48);

    text(CustomizePlate1, LangSection(QStringLiteral("CUSTOMPLATE")) + 1);
    const int rep = LangSection(QStringLiteral("FRMREPORTS"));
    if (rep > 0)
        text(ReportStatistic1, rep + 20);

    const int p = LangSection(QStringLiteral("MAINPANEL"));
    text(Preview1, p + 1);
    Previewbtn->setText(LangText(p + 1) + QStringLiteral(" F2"));
    text(Capture1, p + 2);
    Capturebtn->setText(LangText(p + 2) + QStringLiteral(" F3"));
    text(Analyze1, p + 3);
    Analysebtn->setText(LangText(p + 3) + QStringLiteral(" F4"));
    text(Alternative1, p + 4);
    Alternativebtn->setText(LangText(p + 4) + QStringLiteral(" F5"));
    CalcManbtn->setText(LangText(p + 5));
    LineWidthbtn->setText(LangText(p + 6));
    CalcMultiLinebtn->setText(LangText(p + 6));
    Zerobtn->setText(LangText(p + 7));
    ZeroPaperbtn->setText(LangText(p + 7));
    // The buttons' text carries a key mark, which a plain label would show.
    SelvoZerolabel->setText(WithoutKeyMark(LangText(p + 7)));
    SelvoZeroLabel2->setText(WithoutKeyMark(LangText(p + 7)));
    StainLevelBtn->setText(LangText(p + 8));
    fuzzybx->setText(LangText(p + 9));
    BRLabel->setText(LangText(p + 10));
    BRLabTR->setText(LangText(p + 10));
    ContrastLabel->setText(LangText(p + 11));
    ContLabTR->setText(LangText(p + 11));
    EdgeSharpLabel->setText(LangText(p + 12));

    const int h = LangSection(QStringLiteral("MAINHINTS"));
    const struct {
        QWidget *w;
        int k;
    } hints[] = {{Alternativebtn, 1}, {RemoveDotFMbtn, 2}, {FMResultOK, 3}, {LockScreenRulingImg, 4},
                 {Zoombtn, 5},        {PercDot, 6},        {fuzzybx, 7},    {ContrastCBX, 13},
                 {InvBWBtn, 14},      {CMYKbtn, 15},       {FFTBx, 18},     {OverExposeBx, 19},
                 {SuSTbx, 20},        {PDFbtn, 21},        {Sharpbtn, 34}};
    for (const auto &e : hints)
        hint(e.w, h + e.k);
    RGBGroup->setToolTip(QStringLiteral("R/C = RED LED to measure CYAN\r"
                                        "G/M = GREEN LED to measure MAGENTA\r"
                                        "B/Y = BLUE LED to measure YELLOW\r"
                                        "K=    measure BLACK\r"
                                        "BAL=  measure CYAN,MAGENTA,YELLOW Balance\r"
                                        "4C=   measure CYAN,MAGENTA,YELLOW,BLACK\r"
                                        "TR=   measure WHITE in Transmission mode\r"
                                        "W=    measure WHITE in Reflection mode with circular white LED illumination\r"
                                        "KW=   measure BLACK in Reflection mode with circular white LED illumination"));

    const int t = LangSection(QStringLiteral("MAINTABS"));
    QWidget *const tabs[] = {TransmissionTab, ReflectionTab, DotShapeTab, ColorTab, Holepage};
    for (int k = 0; k < 5; ++k)
        ImgPageControl->setTabText(ImgPageControl->indexOf(tabs[k]), LangText(t + 1 + k));
    ImgPageControl->setTabText(ImgPageControl->indexOf(QVDtab), QVDTabText(brand));
    HelpMicroPerforation1->setText(help + QLatin1Char(' ') + LangText(t + 5));

    const int r = LangSection(QStringLiteral("MEASRESULT"));
    DotAreaLabel->setText(LangText(r + 1));
    DotAreaLabel3D->setText(LangText(r + 1));
    DotSizeLabel->setText(LangText(r + 3));
    Flaechelabel->setText(LangText(r + 4));
    DotPerimeterLabel->setText(LangText(r + 5));
    EdgeFactorLabel->setText(LangText(r + 6));
    LineWidthLabel->setText(LangText(r + 7));
    LineResLabel->setText(LangText(r + 7));
    ShowDepthCaptions();
    IndexRefLabel->setText(LangText(r + 10));
    Alpha3D->setText(LangText(r + 11));
    StainLabel->setText(LangText(r + 13));
    DotVoidLabel->setText(LangText(r + 14));
    Mottlebtn->setText(LangText(r + 15));
    MottleLabel->setText(LangText(r + 15));

    const int s = LangSection(QStringLiteral("STATISTICSFRM"));
    for (QLabel *l : {SelvoThicknessLabel, SelvoThicknessLabel2, SelvoThicknessLabel3, ThTabLabel})
        l->setText(LangText(s + 22));
    for (QLabel *l : {SelvoReliefLabel, SelvoRelieflabel2, SelvoReliefLabel3, RelTabLabel})
        l->setText(LangText(s + 23));
    MLabel->setText(LangText(s + 7));
    RGlabel->setText(LangText(s + 11));
    SDLabel->setText(LangText(s + 10));
    text(JobStatistic1, s + 26);
}

void TFrmMain::SetPlateTypes(QComboBox *D2Box, QComboBox *D3Box)
{
    const int pt = LangSection(QStringLiteral("PLATETYPES"));
    PlateTypeLabel->setText(LangText(pt + 1));
    PlateType3DLabel->setText(LangText(pt + 1));
    SubstrateLabel->setText(LangText(pt + 35));
    D2Box->clear();
    D3Box->clear();

    const TPageKind kind = PageKindOf(ImgPageControl->currentWidget());
    const TPlateTypeItems items = PlateTypeListOf(kind);
    if (items.Offsets.isEmpty())
        return;
    QComboBox *box = items.Uses3DCombo ? D3Box : D2Box;
    for (int off : items.Offsets)
        box->addItem(LangText(pt + off));
    if (items.SeparatorItem >= 0)
        box->setItemText(items.SeparatorItem, QStringLiteral("--------------------"));
    const TPlateTypeList *custom[] = {&CTRPlateTypes, &CREFPlateTypes, &CDSPlateTypes, &CDPPlateTypes};
    const int counts[] = {CTRPlateTypesCount, CREFPlateTypesCount, CDSPlateTypesCount, CDPPlateTypesCount};
    if (items.CustomList >= 0)
        for (int i = 0; i < counts[items.CustomList] && i < 32; ++i)
            box->addItem((*custom[items.CustomList])[i].Name);

    int index = 0; // a page without a remembered choice selects its only type
    if (!items.IniKey.isEmpty())
        index = ini::IniInt{ini::KAVR3::Section, items.IniKey, items.IniDefault}.Read(cf_inifile);
    if (index < 0 || index >= box->count())
        index = kind == TPageKind::DotShape ? 1 : -1;
    box->setCurrentIndex(index);

    if (kind == TPageKind::Reflection) {
        POSNEGPanel->setVisible(FrmSettings && FrmSettings->ExpertMode->isChecked());
        bool positive = false;
        if (index >= 0 && index < 12)
            positive = ReflPlatePolarity[index];
        else if (index >= 12 && index - 12 < CREFPlateTypesCount)
            positive = CREFPlateTypes[index - 12].isPos;
        (positive ? POSRbtn : NEGRBtn)->setChecked(true);
    }
}

void TFrmMain::SetUnitsText()
{
    ini::KAVR3::WriteUnits(cf_inifile, Units);
    const TUnitsText t = UnitsText(Units);
    ScreenRulingLabel->setText(t.Ruling);
    // The relief captions and the kept relief values follow the new choice.
    ApplyReliefUnits(ReliefUnitsOf(Units));
    ScreenRulingLabel3D->setText(ScreenRulingLabel->text());
    DistancebarChange(Distancebar);
    // The results shown follow the unit under the new captions: those of
    // the class shown, or a fixed ruling.
    const TPanelInputs in = PanelInputs();
    if (CurrentClass)
        ShowAltClass(CurrentClass);
    else if (HasFixedRuling(in))
        LcmResult->setText(ClearedPanel(in).Ruling);
}

void TFrmMain::Settings1Click()
{
    if (!FrmSettings)
        return;
    const int plateType = PlateTypeTrans->currentIndex();
    // A customised type is found again by its name: deleting a type in the
    // dialog moves the ones after it up.
    const TPlateTypeItems items = PlateTypeListOf(PageKindOf(ImgPageControl->currentWidget()));
    const int builtIn = int(items.Offsets.size());
    const QString customName = plateType >= builtIn ? PlateTypeTrans->itemText(plateType) : QString();
    const int channel = RGBGroup->currentIndex();
    const int unitsBefore = Units;
    const QString languageBefore = Sprache;
    // A picture standing still (captured, analysed or loaded) stays with its
    // result; a live picture runs on.
    const bool live = FrmPreview && (FrmPreview->VideoStatus == 1 || FrmPreview->VideoStatus == 2);
    TRadioGroup *langs = FrmSettings->LangFiles;
    int i = langs->Items().indexOf(Sprache);
    if (i < 0) {
        Sprache = QStringLiteral("English");
        ini::KAVR3::Language.Write(cf_inifile, Sprache);
        i = langs->Items().indexOf(Sprache);
    }
    langs->SetItemIndex(i);

    FrmSettings->Screenrulinggrp->SetItemIndex(Units);
    FrmSettings->exec(); // however it was closed, its choices apply

    if (FrmSettings->Screenrulinggrp->ItemIndex() >= 0)
        Units = FrmSettings->Screenrulinggrp->ItemIndex();
    SetUnitsText();
    if (FrmStatistics)
        FrmStatistics->SRLabel->setText(ScreenRulingLabel->text());
    SetLanguage();
    RGBGroup->setCurrentIndex(channel); // relabelled, the channel stays the one chosen
    if (FrmDriverList)
        FrmDriverList->SetLanguage();
    if (FrmStatistics)
        FrmStatistics->SetLanguage();
    if (FrmRS)
        FrmRS->SetLanguage();
    if (JobStatFrm)
        JobStatFrm->SetLanguage();
    ini::KAVR3::Language.Write(cf_inifile, Sprache);
    const int side = FrmSettings->Full3DPreview->isChecked() ? 1000 : 500;
    Prev3D.SetSize(side, side);
    if (FrmReports)
        FrmReports->SetLanguage();
    SaveCustomizedPT();
    SetAltResult(CurrentClass);
    // The shift is saved; it is closed and laid out anew only when its
    // columns or their captions change (one that could not be saved stays open).
    if (JobStatFrm) {
        if (JobStatFrm->Layout() != JobStatFrm->GridLayout() || Units != unitsBefore || Sprache != languageBefore)
            JobStatFrm->CloseShift();
        else
            JobStatFrm->SaveStatistics(JobStatFrm->fname);
    }
    // The page is set up again for the new settings; the result on the panel
    // stays, shown in the units just chosen.
    const QScopedValueRollback<bool> reapply(settingsReapply_, true);
    ImgPageControlChange(FrmSettings);
    SetPlateTypes(PlateTypeTrans, PlateType3DCombo);
    if (customName.isNull()) {
        PlateTypeTrans->setCurrentIndex(plateType < PlateTypeTrans->count() ? plateType : -1);
    } else {
        // A deleted type leaves the page's remembered choice selected.
        for (int i = builtIn; i < PlateTypeTrans->count(); ++i)
            if (PlateTypeTrans->itemText(i) == customName) {
                PlateTypeTrans->setCurrentIndex(i);
                break;
            }
    }
    PlateTypeTransChange(PlateTypeTrans);
    // The camera takes the type's settings, but its frames are not shown over
    // the picture the result belongs to until Preview is pressed.
    if (!live && FrmPreview)
        FrmPreview->VideoStatus = 4;
}
