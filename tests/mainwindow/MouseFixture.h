// The main window on the simulated device with the mouse on the page images:
// an image laid in place as a capture leaves it (image, copy, threshold map,
// capture tags) and QTest mouse gestures on a page image (drags, right clicks
// during a drag, Ctrl and Shift clicks).
#pragma once
#include "MainWindowFixture.h"

#include "Analyze.h"
#include "Myimage.h"

#include "SimCamera.h"
#include "VCap.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QTest>

class MouseFixture : public StillFixture {
protected:
    void SetUp() override
    {
        StillFixture::SetUp();
        XYRatio = 1;
        FrmMain->zoomon = 0;
    }
    void switchTo(QWidget *page)
    {
        FrmMain->SetActivePage(page);
        FrmMain->ImgPageControlChange(nullptr);
        FrmPreview->VideoStatus = 4;
    }
    // The image as a capture leaves it, at ppi pixels per inch, shown on page.
    void place(const TBitmap &img, ImgTypes type, double ppi, int page)
    {
        FrmMain->iBild = img;
        TFrmPreview::SetPPI(FrmMain->iBild, ppi, 10, 32, 0, 20, 100, 30, 0, type, 0);
        FrmMain->rBild = FrmMain->iBild;
        int c = 0, d = 0;
        AdaptiveThreshold(FrmMain->iBild, 35, 0, 170, c, d, false, false, 256);
        CurPixelPerInch = ppi;
        FrmMain->DrawImg(FrmMain->iBild, page);
    }
    static void press(QWidget *w, Qt::MouseButton b, QPoint at, Qt::KeyboardModifiers k = Qt::NoModifier)
    {
        QTest::mousePress(w, b, k, at);
    }
    static void release(QWidget *w, Qt::MouseButton b, QPoint at, Qt::KeyboardModifiers k = Qt::NoModifier)
    {
        QTest::mouseRelease(w, b, k, at);
    }
    // The cursor moved over a control without a button held.
    static void hover(QWidget *w, QPoint at)
    {
        QMouseEvent m(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &m);
    }
    // A left click (press and release at one point).
    static void click(QWidget *w, QPoint at, Qt::KeyboardModifiers k = Qt::NoModifier)
    {
        press(w, Qt::LeftButton, at, k);
        release(w, Qt::LeftButton, at, k);
    }
    // A left drag from a to b.
    static void drag(QWidget *w, QPoint a, QPoint b)
    {
        press(w, Qt::LeftButton, a);
        QTest::mouseMove(w, b);
        release(w, Qt::LeftButton, b);
    }
    // A right click while the left button is held, as the window system sends it.
    static void rightDuringDrag(QWidget *w, QPoint at)
    {
        QMouseEvent p(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::RightButton,
                      Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &p);
        QMouseEvent r(QEvent::MouseButtonRelease, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::RightButton,
                      Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &r);
    }
    // A dot outlined by hand: a left press at the first point, a right click at
    // each further point, the release at the last.
    static void outline(QWidget *w, const std::vector<QPoint> &pts)
    {
        press(w, Qt::LeftButton, pts.front());
        for (size_t i = 1; i < pts.size(); ++i)
            rightDuringDrag(w, pts[i]);
        release(w, Qt::LeftButton, pts.back());
    }
};

// The same on the simulated device: the page's live picture of a scene, then
// a capture with frames until it completes.
class DeviceMouseFixture : public MouseFixture {
protected:
    std::shared_ptr<SimCameraProvider> sim = std::make_shared<SimCameraProvider>();

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startOnSimCamera(sim);
        XYRatio = 1;
        FrmMain->zoomon = 0;
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        ClearDeviceLists();
    }
    void trigger()
    {
        triggerSimFrame(*sim);
    }
    void preview(QWidget *page, const SimSceneParams &scene, int type)
    {
        sim->Settings()->scene = scene;
        FrmMain->SetActivePage(page);
        FrmMain->ImgPageControlChange(nullptr);
        if (type >= 0)
            FrmMain->PlateTypeTrans->setCurrentIndex(type);
        FrmMain->PreviewbtnClick();
        for (int i = 0; i < 3; ++i)
            trigger();
        ASSERT_EQ(FrmPreview->VideoStatus, 2);
    }
    void capture()
    {
        FrmMain->CapturebtnClick();
        for (int n = 0; n < 300 && FrmMain->Capturing; ++n)
            trigger();
        ASSERT_FALSE(FrmMain->Capturing);
    }
};
