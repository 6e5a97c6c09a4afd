// A scanned code reaches the windows that act on codes: on the simulated QR
// label, the main window's QR button twice reads "KAVR3PRO000001017" CR LF;
// the report window on stand-by selects the material with code 017 and
// takes the job. A code goes to the window that asked for it: the material
// editor fills its record only with a code its own button asked for, and a
// code it asked for starts no plate in the shift log. Two codes in one
// picture are refused.
#include "ReportFixture.h"

#include "../mainwindow/SimCameraRig.h"
#include "BarcodeReader.h"
#include "Controls.h"
#include "JobStat.h"
#include "Settings.h"
#include "MatRefFrm.h"
#include "QRCodeEditorLogic.h"

#include <algorithm>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <cstring>
#include <functional>

namespace {

// Notes what the material editor's record held when the report window came
// up: the report window is served before the material editor.
class ShowWatch : public QObject {
public:
    QString codeAtShow;
    bool shown = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show && !shown) {
            shown = true;
            codeAtShow = FrmMatRef->MatTable->FieldByName(QStringLiteral("QRCodeID")).AsString();
        }
        return false;
    }
};

class QRDispatch : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        startWith({plateMaterial(QStringLiteral("Plate P"), QStringLiteral("017")),
                   plateMaterial(QStringLiteral("Plate Q"), QStringLiteral("018"))});
    }
};

// A code of the editor drawn at 4 pixels per module on white.
void DrawCode(TBitmap &b, const QString &text, int left, int top)
{
    const TQRSymbol s = EncodeQRCode(text, qeAuto, 3);
    ASSERT_FALSE(s.Empty());
    for (int r = 0; r < s.Rows * 4; ++r)
        for (int c = 0; c < s.Columns * 4; ++c) {
            const uint8_t v = s.IsBlack(r / 4, c / 4) ? 0 : 255;
            uint8_t *p = b.ScanLine(top + r) + 3 * (left + c);
            p[0] = p[1] = p[2] = v;
        }
}

} // namespace

TEST_F(QRDispatch, TheLabelsCodeReachesTheReportWindowButNotTheMaterialEditorsRecord)
{
    TFrmMain &m = *FrmMain;
    m.Platecheckreport1->trigger();
    FrmReports->StandBy();
    ASSERT_TRUE(FrmReports->isHidden());
    ASSERT_FALSE(m.ReportImg->isHidden());
    // The material editor edits a new record.
    m.ReportReference1->trigger();
    ASSERT_TRUE(FrmMatRef->isVisible());
    QTest::mouseClick(FrmMatRef->NavButtons[TFrmMatRef::nbInsert], Qt::LeftButton);
    ASSERT_EQ(FrmMatRef->MatTable->FieldByName(QStringLiteral("QRCodeID")).AsString(), QStringLiteral("***"));

    ShowWatch watch;
    FrmReports->installEventFilter(&watch);
    SimCameraRig rig(head, SimSceneKind::QrLabel, "KAVR3PRO000001017");
    m.QRCodeTestbtn->click(); // arms the read and starts the live picture
    rig.trigger();
    rig.trigger();
    m.QRCodeTestbtn->click(); // takes the series
    rig.runSeries();

    EXPECT_EQ(ScannedCodeText, QStringLiteral("KAVR3PRO000001017\r\n"));
    EXPECT_EQ(m.QRCodeLabel->text(), ScannedCodeText);
    EXPECT_FALSE(m.isqrCode);
    // The report window left stand-by with the material of code 017 and the job.
    EXPECT_TRUE(FrmReports->isVisible());
    EXPECT_TRUE(m.ReportImg->isHidden());
    EXPECT_EQ(FrmReports->MaterialCombo2->currentText(), QStringLiteral("Plate P"));
    EXPECT_EQ(FrmReports->JobIDEdit->text(), QStringLiteral("KAVR3PRO000001"));
    // The material editor did not ask: the record it edits keeps its code.
    EXPECT_EQ(FrmMatRef->MatTable->FieldByName(QStringLiteral("QRCodeID")).AsString(), QStringLiteral("***"));
    EXPECT_TRUE(watch.shown);
    EXPECT_EQ(watch.codeAtShow, QStringLiteral("***"));
    FrmReports->removeEventFilter(&watch);
    EXPECT_TRUE(dialogs.messages().empty());
    FrmMatRef->MatTable->Cancel();
}

// Two codes in view name no one job: the label shows both lines, but no
// window takes either (no material of one with a job made of both), and the
// operator is told. One code read twice is one code, taken whole.
TEST_F(QRDispatch, TwoCodesInViewAreRefusedAndOneCodeTwiceIsTaken)
{
    TFrmMain &m = *FrmMain;
    auto scan = [&](const QString &left, const QString &right) {
        TBitmap picture(400, 200);
        for (int y = 0; y < 200; ++y)
            std::memset(picture.ScanLine(y), 255, 3 * 400);
        DrawCode(picture, left, 20, 40);
        DrawCode(picture, right, 220, 40);
        m.FObr1->Picture.Assign(picture);
        m.FObr1->SetActive(true);
        EXPECT_EQ(m.FObr1->Scan(), 2);
        m.FObr1->SetActive(false);
    };
    m.Platecheckreport1->trigger();
    FrmReports->StandBy();
    const QString material = FrmReports->MaterialCombo2->currentText();
    scan(QStringLiteral("FIRSTJOB000001018"), QStringLiteral("KAVR3PRO000001017"));
    const QStringList lines = ScannedCodeText.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3) << ScannedCodeText.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("FIRSTJOB000001018")));
    EXPECT_TRUE(lines.contains(QStringLiteral("KAVR3PRO000001017")));
    EXPECT_EQ(m.QRCodeLabel->text(), ScannedCodeText);
    EXPECT_EQ(dialogs.messages(), std::vector<QString>{QStringLiteral(
                                      "Two codes in view: nothing was taken from them. Show one code alone and read "
                                      "it again.")});
    EXPECT_FALSE(m.ReportImg->isHidden()) << "still on stand-by";
    EXPECT_EQ(FrmReports->JobIDEdit->text(), QString());
    EXPECT_EQ(FrmReports->MaterialCombo2->currentText(), material);

    dialogs.clear();
    scan(QStringLiteral("KAVR3PRO000001017"), QStringLiteral("KAVR3PRO000001017"));
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(FrmReports->JobIDEdit->text(), QStringLiteral("KAVR3PRO000001"));
    EXPECT_EQ(FrmReports->MaterialCombo2->currentText(), QStringLiteral("Plate P"));
}

namespace {

// The window whose QR button armed the read takes the code; a read the main
// window armed goes to the windows that wait by their state (the report
// window on stand-by, the shift log with a shift open), never into the
// material editor's record.
TEST_F(QRDispatch, ACodeGoesToTheWindowThatAskedForIt)
{
    TFrmMain &m = *FrmMain;
    TJobStatFrm &js = *JobStatFrm;
    FrmSettings->StatPathEdit->setText(dir.path() + QStringLiteral("/stat"));
    js.show();
    dialogs.InputNext(QStringLiteral("day"));
    js.SaveCloseNewbtn->click();
    ASSERT_FALSE(js.fname.isEmpty());
    js.Operatorbox->setEditText(QStringLiteral("Anna"));
    m.ReportReference1->trigger();
    ASSERT_TRUE(FrmMatRef->isVisible());
    TMaterialTable &mat = *FrmMatRef->MatTable;

    TBitmap label(300, 200);
    for (int y = 0; y < 200; ++y)
        std::memset(label.ScanLine(y), 255, 3 * 300);
    DrawCode(label, QStringLiteral("KAVR3PRO000001017"), 100, 40);

    struct Case {
        const char *asker;
        std::function<void()> arm;
        bool report, shiftLog, editor;
    } cases[] = {
        {"main window", [&] { m.QRCodeTestbtnClick(); }, true, true, false},
        {"report window", [&] { FrmReports->QRCodebtnClick(); }, true, false, false},
        {"shift log", [&] { js.QRCodebtnClick(); }, false, true, false},
        {"material editor", [&] { FrmMatRef->QRCodebtnClick(); }, false, false, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.asker);
        m.Platecheckreport1->trigger();
        FrmReports->StandBy();
        FrmReports->JobIDEdit->clear();
        ASSERT_TRUE(mat.Locate(QStringLiteral("Name"), QStringLiteral("Plate Q")));
        // The plates the shift log has named after the code.
        auto plates = [&js] {
            int n = 0;
            for (int r = 0; r < js.ValGrid->RowCount(); ++r)
                n += js.ValGrid->Cell(js.ValGrid->ColCount() - 1, r) == QStringLiteral("KAVR3PRO000001");
            return n;
        };
        const int before = plates();
        dialogs.clear();
        k.arm();
        ASSERT_TRUE(m.isqrCode);
        m.FObr1->Picture.Assign(label);
        m.FObr1->SetActive(true);
        ASSERT_EQ(m.FObr1->Scan(), 1);
        m.FObr1->SetActive(false);
        EXPECT_FALSE(m.isqrCode);

        EXPECT_EQ(FrmReports->JobIDEdit->text() == QStringLiteral("KAVR3PRO000001"), k.report);
        EXPECT_EQ(m.ReportImg->isHidden(), k.report) << "the report window leaves stand-by";
        EXPECT_EQ(plates(), before + (k.shiftLog ? 1 : 0));
        if (!k.shiftLog) {
            // Nothing moved the editor: it still shows the record it showed.
            EXPECT_EQ(mat.FieldByName(QStringLiteral("Name")).AsString(), QStringLiteral("Plate Q"));
            EXPECT_EQ(mat.FieldByName(QStringLiteral("QRCodeID")).AsString(), QStringLiteral("018"));
        }
        // The editor took the code and refused it: 017 is Plate P's.
        const std::vector<QString> said = dialogs.messages();
        EXPECT_EQ(std::count_if(said.begin(), said.end(),
                                [](const QString &t) { return t.contains(QStringLiteral("\"Plate P\"")); }),
                  k.editor ? 1 : 0);
    }
    mat.Cancel();
    ASSERT_TRUE(mat.Locate(QStringLiteral("Name"), QStringLiteral("Plate Q")));
    EXPECT_EQ(mat.FieldByName(QStringLiteral("QRCodeID")).AsString(), QStringLiteral("018"));
}

} // namespace
