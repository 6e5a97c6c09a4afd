// What the acquisition windows (the picture, the head and gauge link, the
// camera list, the calibration window) need of the measuring window: its
// program folder and settings, the page images calibration works on, the
// capture it completes, its status bar and the sample the built-in device
// lays. The measuring window installs itself while it exists; before and
// after, MeasureHost() is null and the acquisition windows work on their own.
#pragma once
#include "Analyze_Model.h"
#include "Graphics.h"

#include <QImage>
#include <QString>
#include <QVector>

class QProgressBar;

class TMeasureHost {
public:
    virtual ~TMeasureHost() = default;

    // ---- program folder and settings ----
    virtual QString HomeDir() const = 0;
    virtual QString IniFile() const = 0;   // the program INI
    virtual QString Caption() const = 0;   // the window title, which carries the serial number
    virtual int SerialNo() const = 0;
    virtual int Units() const = 0;         // 0 L/cm + mm, 1 L/Inch + inch, 2 L/Inch + mm
    virtual bool ReliefInInch() const = 0; // the relief unit is the inch
    // The brand and its pictures (logos 144 x 73, banners), indexed by brand.
    virtual int Brand() const = 0;
    virtual const QVector<QImage> &Logos() const = 0;
    virtual const QVector<QImage> &Banners() const = 0;
    // The first activation is running.
    virtual bool Starting() const = 0;
    // The captions of the Transmission page's dot-area and ruling results.
    virtual QString DotAreaCaption() const = 0;
    virtual QString ScreenRulingCaption() const = 0;

    // ---- state the acquisition windows set ----
    virtual void SetMeasureMode(MessModes mode) = 0;
    virtual void SetCameraSelected(bool selected) = 0;
    virtual void SetDriverIndex(int index) = 0;
    // The undercut's top-view band rows (X upper, Y lower) and angle in degrees.
    virtual void SetUnderCutFrame(TPoint rows) = 0;
    virtual void SetUnderCutAngle(double degrees) = 0;
    // The camera gain (Gain) a calibration stored: the customised plate
    // types, whose gains count from it, move with it.
    virtual void SetGainBase(int gain) = 0;

    // ---- page images ----
    virtual TBitmap &PageImage() = 0;   // the captured picture
    virtual TBitmap &ResultImage() = 0; // the picture the analysis draws on
    virtual TBitmap &Image3D() = 0;     // the Dot Shape page's picture and its result
    virtual TBitmap &Result3D() = 0;

    // ---- capture ----
    // Waits up to TimeOut ms for count fresh frames of the running picture.
    virtual bool WaitForImage(unsigned TimeOut, int count) = 0;
    // A live frame to show, and frame Count of a capture started by von.
    virtual void PreviewImage(TBitmap &bmp) = 0;
    virtual void CaptureImage(int Count, int von) = 0;
    // Captures the bare metal plate as the Reflection page does (iBild, rBild);
    // False when a frame did not come, so the pictures hold no whole capture.
    virtual bool CaptureMetalPlate() = 0;
    // The window's own progress bar (may be null).
    virtual QProgressBar *ProgressBar() const = 0;
    // Asks for a stored picture with the window's open dialog; False when cancelled.
    virtual bool AskImageFile(QString &FileName) = 0;

    // ---- Transmission plate type and the colour zeroing ----
    virtual int TransPlateType() const = 0;
    virtual int TransPlateTypeCount() const = 0;
    virtual void SetTransPlateType(int index) = 0;
    // Zeroes on paper as the 4Color page does (its first plate type and
    // channel) and returns the zero picture it took.
    virtual const TBitmap &ZeroColourPaper(QProgressBar *bar) = 0;

    // ---- status bar ----
    virtual void SetStatusPanel(int i, const QString &text) = 0;
    virtual QString StatusPanel(int i) const = 0;

    // ---- the built-in device ----
    // Lays the sample of a calibration LED mode (-1: a zeroing) under the
    // simulated head; does nothing on real hardware.
    virtual void LayCalibSample(int Mode) = 0;
};

// The measuring window while it exists, else null.
TMeasureHost *MeasureHost();
// Installs host (null: none). The measuring window calls it.
void SetMeasureHost(TMeasureHost *host);
// The host's program INI; empty without a host.
QString HostIniFile();
