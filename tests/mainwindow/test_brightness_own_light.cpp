// The brightness bars change the light of the LEDs they stand for: a
// customised type lit by an LED string of its own keeps that light whatever
// the bar does. "Accept changes" keeps what a picture's tags say, and a
// picture without tags takes the neutral ones it is read with, not shutter
// and gain 0.
#include "PlateSetupFixture.h"

#include "CaptureTags.h"
#include "Controls.h"
#include "ImageBuilders.h"
#include "RS.h"
#include "StoredImage.h"

#include <QComboBox>

namespace {

class BrightnessOwnLight : public PlateSetupFixture {};

TEST_F(BrightnessOwnLight, TheBarLeavesALightTheTypeBringsItself)
{
    TFrmMain &m = *FrmMain;
    m.CREFPlateTypes[0] = custom("Red lit", 5, 66, true, true, "20000080");
    m.CREFPlateTypes[1] = custom("Ring lit", 5, 66, true, true, "");
    m.CREFPlateTypesCount = 2;
    m.CDSPlateTypes[0] = custom("Green lit", 5, 66, false, true, "40000060");
    m.CDSPlateTypesCount = 1;
    struct Row {
        const char *what;
        QWidget *TFrmMain::*page;
        int type;
        TTrackBar *TFrmMain::*bar;
        int position;
        const char *light; // the head's light afterwards: whole string, or its first four digits
    } rows[] = {
        {"Reflection, own red light", &TFrmMain::ReflectionTab, 12, &TFrmMain::BRReflBar, 3, "20000080"},
        {"Reflection, customised without a light: the ring", &TFrmMain::ReflectionTab, 13, &TFrmMain::BRReflBar, 3,
         "0700"},
        {"Reflection, built-in: the ring", &TFrmMain::ReflectionTab, 5, &TFrmMain::BRReflBar, -2, "0700"},
        {"Dot Shape, own green light", &TFrmMain::DotShapeTab, 7, &TFrmMain::BR3DTrack, 4, "40000060"},
        {"Dot Shape, built-in: the 32 degree LED", &TFrmMain::DotShapeTab, 1, &TFrmMain::BR3DTrack, 4, "1000"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        switchTo(m.*r.page, '2');
        choose(r.type, r.page == &TFrmMain::DotShapeTab);
        (m.*r.bar)->SetPosition(r.position);
        const QString light = QString::fromLatin1(r.light);
        if (light.size() == 8) {
            EXPECT_EQ(FrmRS->Light, light);
        } else {
            EXPECT_TRUE(FrmRS->Light.startsWith(light)) << FrmRS->Light.toStdString();
        }
        (m.*r.bar)->SetPosition(0);
    }
}

TEST_F(BrightnessOwnLight, AcceptChangesKeepsWhatThePictureWasReadWith)
{
    TFrmMain &m = *FrmMain;
    testsupport::HalftoneLayout hs;
    hs.area = 30;
    const TBitmap untagged = testsupport::MakeHalftone(1280, 1024, hs);
    TBitmap tagged = untagged;
    CaptureTags::SetPPI(tagged, 14500, 7, 60, 3, 20, 100, 30, 0, transmission, 0);
    m.g_scs = 9;
    m.g_gain = 44;
    struct Row {
        const char *what;
        QWidget *TFrmMain::*page;
        const TBitmap *picture;
        int ppi, scs, gain, ptype;
    } rows[] = {
        {"Transmission, untagged", &TFrmMain::TransmissionTab, &untagged, 0, 9, 44, 255},
        {"Transmission, tagged", &TFrmMain::TransmissionTab, &tagged, 14500, 7, 60, 3},
        {"Dot Shape, untagged", &TFrmMain::DotShapeTab, &untagged, 0, 9, 44, 255},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        switchTo(m.*r.page, '2');
        const bool shape = r.page == &TFrmMain::DotShapeTab;
        TBitmap &picture = shape ? m.ibild3D : m.iBild;
        picture = *r.picture;
        const TImageTags before = ReadImageTags(picture, m.g_scs, m.g_gain);
        if (shape)
            m.uebernehmenClick();
        else
            m.TRUebernehmenClick();
        const TImageTags after = ReadImageTags(picture, 0, 0);
        EXPECT_TRUE(after.Tagged);
        EXPECT_EQ(after.PPI, r.ppi);
        EXPECT_EQ(after.SCS, r.scs);
        EXPECT_EQ(after.Gain, r.gain);
        EXPECT_EQ(after.ptype, r.ptype);
        // Read with the sliders at 0, as before.
        EXPECT_EQ(after.PPI, before.PPI);
        EXPECT_EQ(after.SCS, before.SCS);
        EXPECT_EQ(after.Gain, before.Gain);
        EXPECT_EQ(after.br, 100);
        EXPECT_EQ(after.ct, 30);
    }
}

} // namespace
