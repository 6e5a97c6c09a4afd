// The offset-print window over the main window on the simulated device: the
// main window started, the window opened by its menu command, a temporary
// patch folder, and images of the offset-print scene laid into the main
// input image as a 4Color capture leaves them.
#pragma once
#include "MainWindowFixture.h"

#include "Controls.h"
#include "Myimage.h"
#include "SimCamera.h"
#include "SimDevice.h"
#include "OffsetPrintFrm.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

class OffsetFixture : public SimCameraFixture {
protected:
    QTemporaryDir folder;
    static constexpr int Ppi = 15000;

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startOnSimCamera(sim);
    }
    void TearDown() override
    {
        delete FrmOffset;
        SimCameraFixture::TearDown();
    }
    SimCamera *cam() const { return sim->ActiveCamera(); }
    // Tools, Offset Special, then the picture standing still.
    void open(bool still = true)
    {
        FrmMain->OffsetSpecial1Click();
        ASSERT_NE(FrmOffset, nullptr);
        if (still)
            FrmPreview->VideoStatus = 4;
    }
    TFrmOffset &w() const { return *FrmOffset; }
    QString inFolder(const QString &name) const { return QDir(folder.path()).filePath(name); }
    void useFolder(const QString &base = QStringLiteral("sample.bmp"))
    {
        w().DirEdit->setText(folder.path() + QLatin1Char('/'));
        w().FileName->setText(base);
    }

    static SimSceneParams Patch(int patch, int ink)
    {
        SimSceneParams s;
        s.kind = SimSceneKind::OffsetPrint;
        s.offset.patch = patch;
        s.offset.ink = ink;
        return s;
    }
    // A 4Color capture of the scene: tagged with the channel.
    static TBitmap Capture(const SimSceneParams &p, int channel)
    {
        TBitmap b = testsupport::SceneBitmap(p);
        TFrmPreview::SetPPI(b, Ppi, 10, 32, 2, 20, 100, 30, 0, colorprint, channel);
        return b;
    }
    void place(const TBitmap &b)
    {
        FrmMain->iBild = b;
        FrmMain->rBild = b;
        CurPixelPerInch = Ppi;
        int c = 0, d = 0;
        AdaptiveThreshold(FrmMain->iBild, 35, 0, 170, c, d, false, false, 256);
    }
};
