// What the calibration window's service view says as a new installation
// meets it: a flap message only while the flap is elsewhere (read as it is
// now, not as last reported), naming the position the LED mode wants, and no
// question about converting old calibration data where the settings hold none.
#include "CalibFixture.h"

#include "Controls.h"
#include "Language.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QScrollArea>

class CalibMessages : public CalibFixture {};

TEST_F(CalibMessages, FlapMessagesAndNoConversionQuestionOnAFreshInstall)
{
    setIni("KAVR3", "CALON", QStringLiteral("FRTRN"));
    dialogs.InputNext(testsupport::ServiceWord2);
    TCalibFrm &cf = openCalib();
    struct Case {
        int k;       // LED mode
        char flap;   // where the head's flap is
        int message; // 0: none
    } cases[] = {
        {1, '2', 0}, // "3D Target" with the flap at the side view
        {2, '1', 8}, {11, '2', 0}, {3, '1', 0}, {6, '2', 9}, {3, '2', 9}, {0, '2', 9}, {10, '2', 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.k << " flap " << c.flap);
        // Moved by hand since the head last reported it.
        head.SetFlap(c.flap);
        dialogs.clear();
        cf.LEDPowerGrp->SetItemIndex(c.k);
        if (c.message == 0) {
            EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front().toStdString();
        } else {
            ASSERT_EQ(dialogs.messages().size(), 1u);
            EXPECT_EQ(dialogs.messages()[0], LangMessage(c.message));
        }
    }
    // Analyse in a mode that only stores: the settings as installed hold
    // relative gains of 0, nothing to ask about; the gains become absolute
    // (GAIN each), so what a mode stores next reads back as shown.
    head.SetFlap('1');
    cf.LEDPowerGrp->SetItemIndex(4);
    dialogs.clear();
    cf.Analysebtn->click();
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front().toStdString();
    EXPECT_EQ(iniText("KAVR3", "GGAIN"), QStringLiteral("1"));
    for (const char *key : {"D3GAIN", "REFGAIN", "RGBGAIN"})
        EXPECT_EQ(iniText("KAVR3", key), QStringLiteral("32")) << key;

    // The service panel shows its gain and LED edits whole (mode 3 shows all three LED edits).
    cf.LEDPowerGrp->SetItemIndex(3);
    QCoreApplication::processEvents();
    auto *box = cf.findChild<QScrollArea *>(QStringLiteral("DataScrollBox"));
    ASSERT_NE(box, nullptr);
    for (QWidget *w : {static_cast<QWidget *>(cf.GainEdit), static_cast<QWidget *>(cf.RGBGain),
                       static_cast<QWidget *>(cf.Power3D), static_cast<QWidget *>(cf.LEDPWRb),
                       static_cast<QWidget *>(cf.LEDPWRc)}) {
        ASSERT_TRUE(w->isVisibleTo(&cf)) << w->objectName().toStdString();
        const QRect r(w->mapTo(box->viewport(), QPoint(0, 0)), w->size());
        EXPECT_LE(r.right(), box->viewport()->width() - 1) << w->objectName().toStdString();
    }
}
