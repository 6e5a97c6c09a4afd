// The shift log end to end on the simulated device: a film of known dot area
// under the head, the operator starts a shift, chooses a reference, presses
// New plate, Preview, Capture, Analyse and F6, reads thickness and relief
// from the dial-gauge simulator and finishes the plate: its XML and PDF say
// PASS; a plate out of tolerance, failed in the pass-condition dialog, says
// FAIL; the shift file reopens to the same grid.
#include "../mainwindow/MainWindowFixture.h"

#include "JobStat.h"
#include "MatRefFrm.h"

#include "Controls.h"
#include "PdfText.h"
#include "Pump.h"
#include "Runtime.h"
#include "mymath.h"
#include "SimCamera.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QXmlStreamReader>

namespace {


QString PassFail(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<no file>");
    QXmlStreamReader x(f.readAll());
    QString verdict = QStringLiteral("<none>");
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("PASSFAIL"))
            verdict = x.readElementText();
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return verdict;
}

class ShiftLogOnDevice : public SimCameraFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        SimCameraSettings &s = *sim->Settings();
        s.scene.kind = SimSceneKind::Halftone;
        s.scene.dotArea = 0.5;
        s.scene.period = 80;
        s.scene.angleDeg = 15;
        s.scene.opaqueDots = true;
        startOnLiveSimCamera(sim);
        FrmSettings->XMLHotFolderOutput->setText(dir.path() + QStringLiteral("/hot"));
        FrmSettings->StatPathEdit->setText(dir.path() + QStringLiteral("/stat"));
        FrmSettings->emptyop->SetItemIndex(1);
        FrmSettings->JRNumber->SetValue(1);
        FrmSettings->JR3DNum->SetValue(0);
        FrmSettings->THNumber->SetValue(1);
        dialogs.clear();
    }
    void TearDown() override
    {
        TPassConditionFrm::Script = nullptr;
        SimCameraFixture::TearDown();
    }
    void gaugeReads(double mm)
    {
        gaugeSim->SetMillimetres(mm);
        plat::WaitFor(400); // the gauge sends its reading every 200 ms
    }
    // Preview, Capture and Analyse in the main window, then F6.
    void measureAndAdd()
    {
        ASSERT_NO_FATAL_FAILURE(previewCaptureAnalyse());
        FrmMain->AddtoStatistics1->trigger();
    }
};

} // namespace

TEST_F(ShiftLogOnDevice, APlatePassesAndAnotherFailsAndTheShiftReopens)
{
    TMaterialTable &t = *FrmMatRef->MatTable;
    t.Append();
    t.FieldByName("Name").SetAsString("Film 50");
    t.FieldByName("QRCodeID").SetAsString("F50");
    t.FieldByName("Units").SetAsInteger(0);
    t.FieldByName("PTIndex").SetAsInteger(1);
    t.FieldByName("PD1").SetAsFloat(50);
    t.FieldByName("PD1Tol").SetAsFloat(3);
    t.FieldByName("R100").SetAsFloat(1.14);
    t.FieldByName("R100Tol").SetAsFloat(0.02);
    t.FieldByName("Relief").SetAsFloat(0.6);
    t.FieldByName("ReliefTol").SetAsFloat(0.05);
    t.Post();

    TJobStatFrm &js = *JobStatFrm;
    js.show();
    dialogs.InputNext("night");
    js.SaveCloseNewbtn->click();
    js.Operatorbox->setEditText("Anna");
    js.Referencebx->setCurrentIndex(js.Referencebx->findText("Film 50"));
    js.ReferencebxChange();

    struct Plate {
        QString id;
        double solidMm; // thickness = solid - zero
        QString verdict;
    };
    for (const Plate &p : {Plate{"E2E-1", 2.880, "PASS"}, Plate{"E2E-2", 3.100, "FAIL"}}) {
        SCOPED_TRACE(p.id.toStdString());
        ASSERT_TRUE(js.NewPlatebtn->isEnabled());
        js.NewPlatebtn->click();
        EXPECT_EQ(FrmMain->ImgPageControl->currentWidget(), FrmMain->TransmissionTab);
        EXPECT_EQ(FrmMain->PlateTypeTrans->currentIndex(), 1);
        ASSERT_NO_FATAL_FAILURE(measureAndAdd());
        const int row = js.ValGrid->RowCount() - 1;
        const QString dot = js.ValGrid->Cell(4, row);
        EXPECT_EQ(dot, FrmMain->DotAreaResult->text());
        EXPECT_NEAR(ParseValueText(dot), 50, 3) << dot.toStdString();

        gaugeReads(1.740);
        js.ZeroSelvobtn->click();
        gaugeReads(p.solidMm);
        js.Solidbtn->click();
        EXPECT_EQ(js.ValGrid->Cell(5, row), plat::FormatFixed(p.solidMm - 1.740, 0, 3));
        gaugeReads(2.280 + (p.solidMm - 2.880));
        int asked = 0;
        TPassConditionFrm::Script = [&asked](TPassConditionFrm &) {
            ++asked;
            return TPassConditionFrm::mrCancel;
        };
        dialogs.InputNext(p.id);
        js.Reliefbtn->click();
        EXPECT_EQ(js.ValGrid->Cell(6, row), "0.600");
        EXPECT_EQ(js.ValGrid->Cell(7, row), p.id);
        EXPECT_EQ(asked, p.verdict == "FAIL" ? 1 : 0);
        EXPECT_EQ(PassFail(dir.path() + "/hot/" + p.id + ".xml"), p.verdict);
        const QString pdf = testsupport::PdfText(dir.path() + "/hot/" + p.id + ".pdf");
        EXPECT_TRUE(pdf.contains("Target: 50.00%")) << pdf.toStdString();
        EXPECT_TRUE(pdf.contains("Measured:" + dot));
        EXPECT_TRUE(pdf.contains(p.verdict));
        // Beside the page's logo and rules: the patch as captured and the verdict icon.
        bool patch = false, icon = false;
        for (const testsupport::PdfImage &i : testsupport::PdfImages(dir.path() + "/hot/" + p.id + ".pdf")) {
            patch = patch || (i.width == FrmMain->rBild.Width() && i.height == FrmMain->rBild.Height());
            icon = icon || (i.width == 81 && i.height == 81);
        }
        EXPECT_TRUE(patch);
        EXPECT_TRUE(icon);
    }
    for (const auto &d : dialogs.shown())
        if (d.kind == testsupport::ScriptedDialogs::Shown::Message)
            ADD_FAILURE() << "box shown: " << d.text.toStdString();

    // The shift saved by the next plate and reopened is the grid.
    js.SaveContinuebtn->click();
    const QString file = js.fname;
    QVector<QStringList> rows;
    for (int r = 0; r < js.ValGrid->RowCount(); ++r)
        rows << js.ValGrid->Rows(r);
    const QVector<qint32> masks = ValGridTolMask;
    dialogs.FileNext(file);
    js.Openfilebtn->click();
    ASSERT_EQ(js.ValGrid->RowCount(), rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(js.ValGrid->Rows(r), rows[r]) << r;
        EXPECT_EQ(ValGridTolMask.value(r), masks.value(r)) << r;
    }
}
