// What the calibration window decides, without its widgets: the verdict of a
// target measurement and the new pixel scale, the camera set-up of each LED
// mode, the service passwords, the zero-reference mapping, the 3-D scale and
// the undercut marks, the gain conversion and the certificate's dates.
#pragma once
#include "Graphics.h"
#include "Runtime.h"
#include "Types.h"

#include <QString>

// ---- the transmission target ----
// The brightness window of the light spot.
inline constexpr int CalibBrightnessLo = 225, CalibBrightnessHi = 250;

// The brightness check: True inside 225..250 (both limits accepted). Text is
// what the brightness label shows. In a calibration run outside the window
// the gain moves one step toward it (up to 127, down to 20), else it stays.
bool CheckCalibBrightness(double b, bool save, int &gain, QString &Text);

// A measured target: mean dot size A and mean neighbour distance D (pixels)
// of the four patches as the target analysis found them.
struct TCalibTargetReading {
    double Area[4] = {};
    double Distance[4] = {};
};

enum class TCalibVerdict { None, Pass, Warning, Fail };

struct TCalibEvaluation {
    bool Measured = false;   // a mean distance above 0
    double Dot[4] = {};      // dot areas in % of patches 1..4
    double Lpi = 0;          // ruling in lines per inch at the scale in use
    double Lcm = 0;          // the same in lines per cm
    double ErrorSum = 0;     // sum of the squared differences from the references
    TCalibVerdict Verdict = TCalibVerdict::None;
    bool NewScale = false;   // the ruling is off 50 L/cm by more than 0.01
    int PixelPerInch = 0;    // the scale that makes the target read 50 L/cm
};

// Dot areas, ruling and verdict (error sum up to 1 pass, up to 2 warning,
// above fail); a passing target that does not read 50 L/cm gives the scale
// that would make it read so.
TCalibEvaluation EvaluateCalibTarget(const TCalibTargetReading &r, const double Ref[4], double PixelPerInch);

// ---- LED modes ----
inline constexpr int CalibModeCount = 12;

struct TCalibModeSetup {
    int Shutter = 0, Gain = 0;
    bool Mirror = false, Flip = false;
    QChar Flap;      // the flap the mode needs, null: none
    int Message = 0; // message of the language file when the flap is elsewhere
    int LedMask = 0, LedPower = 0;
};

// The inputs a mode's set-up reads from the window and the globals.
struct TCalibModeInputs {
    int GainEdit = 32, RGBGainEdit = 32, RGBOffsetEdit = 0, UCGainEdit = 32, Power3D = 0;
};

// Camera and LED of LED mode k (0..11); k outside gives mode 0.
TCalibModeSetup CalibModeSetup(int k, const TCalibModeInputs &in);

// The power cap of the coloured modes 6 (34), 7 (60), 8 (34); 0: no cap.
int CalibPowerCap(int k);

// ---- service passwords ----
// The stored form of a password: "pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>".
QString CalibPasswordDigest(const QString &Password, const QByteArray &Salt, int Iterations = 100000);
// True when Password gives the stored digest; a malformed digest matches nothing.
bool CalibPasswordMatches(const QString &Stored, const QString &Password);
// The [KAVR3] keys of the level-1 and level-2 digests.
QString CalibPasswordKey(int Level);
// The digest of a level when its key is missing: the head's factory password.
QString CalibFactoryDigest(int Level);
// The service level a password opens with the digests of iniFile: 2, 1 or 0.
int CalibServiceLevel(const QString &iniFile, const QString &Password);

// ---- zero references, 3-D scale, undercut ----
// A summed transmission value h (byte 0 x 65536 + byte 1 x 256 + byte 2) as
// a grey level: 400 and below 0, 25000 and above 255.
uint8_t ZeroTRLevel(long long h);

// The 3-D scale from three dot centres 0.2 mm apart: the mean of the three
// spans over 4, times 25.4 x 50 / 10.
double Calib3DScale(TPoint A, TPoint B, TPoint C);

// An undercut angle line drawn on the Dot Shape capture's side view: the
// turn in hundredths of a degree that brings it level in the capture
// (positive for a line falling to the right); False (nothing stored) unless
// drawn left to right within 3.5 degrees of the horizontal.
bool UndercutAngleMark(TPoint Start, TPoint End, double &Angle, int &Hundredths);

// A frame the calibration took with the camera mirrored and flipped as
// given, as the Dot Shape page's camera (PageMirror[2], PageFlip[2]) takes
// it: the 3-D plate and undercut views then cut the window its capture cuts.
TBitmap AsDotShapeFrame(const TBitmap &Frame, bool Mirror, bool Flip);

// ---- certificate ----
// The validity date: two years after the calibration date; 29 February gives 28 February.
TDateTime CalibValidUntil(TDateTime CalDate);
// The serial number in a window caption "... SN 00123": the five characters after "SN ".
QString CaptionSerial(const QString &Caption);
// HomeDir + "/CALReports/" + serial + "-" + yyyymmdd + ".pdf".
QString CalCertificateFile(const QString &HomeDir, const QString &Serial, TDateTime Today);

// A zero reference of the head: HomeDir + "/" + serial (at most 14
// characters) + suffix ("_TRBKR.bmp", "_REFBKR.bmp", "_MBPBKR.bmp"); empty
// when the serial is not a plain file name.
QString CalibZeroFile(const QString &HomeDir, const QString &Serial, const QString &Suffix);
