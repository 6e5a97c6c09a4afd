// Plate-type XML between heads: every list's file carries its gain relative to
// the one base 128, so a type exported on one head imports with the same gain
// on a head whose own INI gains differ.
#include "PlateTypeSample.h"
#include "PlateTypeXml.h"
#include "Preview.h"
#include "TextFiles.h"
#include "XmlLinkFixture.h"

#include <QFile>
#include <QLineEdit>

using testsupport::SampleType;

namespace {

class PlateTypeXmlGainBase : public XmlLinkFixture {
protected:
    const char *exportNames[4] = {"TRPlatetypeXMLbtn", "REFPlateTypeXMLbtn", "D3PlateTypeXMLbtn", "PrintPlateTypeXMLbtn"};
    const char *importNames[4] = {"TRImportXMLbtn", "REFImportXMLbtn", "D3ImportXMLbtn", "PrintImportXMLbtn"};
    const char *boxNames[4] = {"CTrPlateTypes", "CRefPlateTypes", "CDSPlateTypes", "CPrintTypes"};
    QString out;
    int saved[4] = {Gain, RefGain, D3Gain, RGBGain};

    void SetUp() override
    {
        XmlLinkFixture::SetUp();
        xmlControls();
        out = dir.filePath(QStringLiteral("hot"));
        FrmSettings->XMLHotFolderOutput->setText(out);
        FrmSettings->XMLHotFolderInput->setText(out);
    }
    void TearDown() override
    {
        Gain = saved[0], RefGain = saved[1], D3Gain = saved[2], RGBGain = saved[3];
        XmlLinkFixture::TearDown();
    }
    void head(int gain, int ref, int d3, int rgb) { Gain = gain, RefGain = ref, D3Gain = d3, RGBGain = rgb; }
};

TEST_F(PlateTypeXmlGainBase, ATypeKeepsItsGainOnAHeadWithOtherGains)
{
    for (int mode = 0; mode < ptxml::ModeCount; ++mode) {
        SCOPED_TRACE(mode);
        auto [list, count] = TFrmSettings::CustomList(mode);
        // Exported on a head calibrated to gains 32 / 40 / 45 / 60 ...
        head(32, 40, 45, 60);
        TPlatetype t = SampleType(mode, QStringLiteral("Moved"));
        t.Gain = 133;
        *count = 0;
        (*list)[0] = t;
        *count = 1;
        FrmSettings->SetCPTypes();
        find<QListWidget>(boxNames[mode])->setCurrentRow(0);
        find(exportNames[mode])->click();
        const QString file = out + QLatin1Char('/') + ptxml::Prefix(mode) + QStringLiteral("Moved.xml");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // ... the file holds the gain relative to 128 ...
        EXPECT_TRUE(f.readAll().contains("<CAMERA>000B-0005-")) << ptxml::Prefix(mode).toStdString();
        f.close();

        // ... and a head with other gains reads the type's own gain back.
        head(30, 70, 20, 90);
        *count = 0;
        dialogs.FileNext(file);
        find(importNames[mode])->click();
        ASSERT_EQ(*count, 1);
        EXPECT_EQ((*list)[0].Gain, 133);
        *count = 0;
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

} // namespace
