/*
 * Holds the calibration window's decisions as plain functions that take and return values without
 * touching widgets. They cover the brightness check that steps the gain, the evaluation of a
 * four-patch target into dot percentages, ruling, verdict and a corrected pixel scale, and the
 * camera and LED set-up of each LED mode. Service passwords are kept as PBKDF2-SHA256 strings of
 * four '$'-separated fields. CalibServiceLevel reads each level's stored string from the settings
 * file, falls back to a built-in digest, and checks the password with CalibPasswordMatches. The
 * remaining functions map transmission sums to grey levels, derive the 3-D scale and undercut turn
 * from marked points, align frames with the Dot Shape camera, and build the certificate date and
 * file names.
 */
#include "CalibLogic.h"

#include "PlateTables.h"
#include "Paths.h"
#include "Profile.h"
#include "mymath.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QStringList>

#include <cmath>

// Outside the window the gain steps only when save is set. Example: b = 200 with gain 40 gives
// Text ending " < 225!" and gain 41, while b = 260 with gain 20 keeps gain 20, the lower bound.
bool CheckCalibBrightness(double b, bool save, int &gain, QString &Text)
{
    if (b >= CalibBrightnessLo && b <= CalibBrightnessHi) {
        Text = plat::FormatFixed(b, 3, 1) + QStringLiteral(" OK!");
        return true;
    }
    const QString v = plat::FormatFixed(b, 0, 0);
    if (b < CalibBrightnessLo) {
        Text = v + QStringLiteral(" < ") + QString::number(CalibBrightnessLo) + QLatin1Char('!');
        if (save && gain < 127)
            ++gain;
    } else {
        Text = v + QStringLiteral(" > ") + QString::number(CalibBrightnessHi) + QLatin1Char('!');
        if (save && gain > 20)
            --gain;
    }
    return false;
}

TCalibEvaluation EvaluateCalibTarget(const TCalibTargetReading &r, const double Ref[4], double PixelPerInch)
{
    TCalibEvaluation e;
    // c is the mean neighbour distance of the four patches. A mean of zero or less returns the
    // defaults: Measured stays false and the verdict stays None.
    const long double c = (static_cast<long double>(r.Distance[0]) + r.Distance[1] + r.Distance[2] + r.Distance[3]) / 4;
    if (c <= 0)
        return e;
    e.Measured = true;
    const long double q = c * c;
    // Each dot area is a percentage of c squared, and patches 3 and 4 report 100 minus that.
    // Example: c = 10 with Area[0] = 20 gives 20 %, and Area[2] = 30 gives 70 %.
    e.Dot[0] = double(100 * r.Area[0] / q);
    e.Dot[1] = double(100 * r.Area[1] / q);
    e.Dot[2] = double(100 - 100 * r.Area[2] / q);
    e.Dot[3] = double(100 - 100 * r.Area[3] / q);
    // Ruling is pixels per inch over the pixel spacing: 1270 / 10 = 127 L/inch, which is 127 × 10
    // / 25.4 = 50 L/cm.
    e.Lpi = double(PixelPerInch / c);
    e.Lcm = e.Lpi * 10 / 25.4;
    long double sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += (static_cast<long double>(Ref[i]) - e.Dot[i]) * (static_cast<long double>(Ref[i]) - e.Dot[i]);
    e.ErrorSum = double(sum);
    // Both bounds are inclusive, so an error sum of exactly 1 passes and exactly 2 warns.
    e.Verdict = sum <= 1 ? TCalibVerdict::Pass : (sum <= 2 ? TCalibVerdict::Warning : TCalibVerdict::Fail);
    e.PixelPerInch = plat::RoundInt(PixelPerInch);
    // Only a passing target is rescaled. Example: Lcm 49.5 at 1270 PPI gives 50 / 49.5 × 1270 ≈
    // 1282.8, stored as 1283; in every other case PixelPerInch is the input rounded.
    if (e.Verdict == TCalibVerdict::Pass && std::abs(e.Lcm - 50) > 0.01) {
        e.NewScale = true;
        e.PixelPerInch = plat::RoundInt(50 / static_cast<long double>(e.Lcm) * PixelPerInch);
    }
    return e;
}

TCalibModeSetup CalibModeSetup(int k, const TCalibModeInputs &in)
{
    TCalibModeSetup s;
    // The message names the position wanted: 9 position 1, 8 position 2.
    s.Flap = QLatin1Char('1');
    s.Message = 9;
    s.LedPower = in.Power3D;
    const int printShutter = PrintShutterTable[0];
    switch (k) {
    case 1:
        s.Shutter = D3ShutterTable[1];
        s.Gain = in.GainEdit;
        // Gain edits of 128 and above are folded into a shorter shutter: 140 gives gain 13 with
        // the shutter 5 less.
        if (in.GainEdit >= 128) {
            s.Shutter -= 5;
            s.Gain = in.GainEdit - 127;
        }
        s.Flip = true;
        s.Flap = QLatin1Char('2');
        s.Message = 8;
        s.LedMask = ledmask::Deg32;
        break;
    case 2:
    case 11:
        s.Shutter = D3ShutterTable[k == 2 ? 1 : 5];
        s.Gain = in.RGBGainEdit + D3GainOffsetTable[k == 2 ? 1 : 5];
        s.Mirror = s.Flip = true;
        s.Flap = QLatin1Char('2');
        s.Message = 8;
        s.LedMask = ledmask::Deg32;
        break;
    case 3:
    case 4:
    case 5:
        // Mode 3 takes entry 0 of both tables, while modes 4 and 5 both take shutter entry 6 and
        // gain offset entry 2.
        s.Shutter = ReflShutterTable[k == 3 ? 0 : 6];
        s.Gain = in.RGBGainEdit + ReflGainOffsetTable[k == 3 ? 0 : 2];
        s.Mirror = PageMirror[1];
        s.Flip = PageFlip[1];
        s.LedMask = ledmask::Ring90;
        break;
    case 6:
    case 7:
    case 8:
    case 9: {
        // Channels of the 4Color tables: 1 green, 0 red, 2 blue; paper as blue.
        const int ch = k == 6 ? 1 : (k == 7 ? 0 : 2);
        s.Shutter = printShutter + ChannelShutterAdd[ch];
        // The offset edit is added for the three colour channels but not for paper, mode 9.
        s.Gain = in.RGBGainEdit + ChannelGainAdd[ch] + (k == 9 ? 0 : in.RGBOffsetEdit);
        s.Mirror = PageMirror[3];
        s.Flip = PageFlip[3];
        s.LedMask = k == 6 ? ledmask::Green : (k == 7 ? ledmask::Red : (k == 8 ? ledmask::Blue : ledmask::Ring90));
        break;
    }
    case 10:
        s.Shutter = D3ShutterTable[6];
        s.Gain = in.UCGainEdit;
        s.Mirror = PageMirror[6];
        s.Flip = PageFlip[6];
        s.Flap = QChar();
        s.Message = 0;
        s.LedMask = ledmask::Ring90;
        break;
    // This branch covers 0 and any k outside 1..11; it sets LED power to 0 and keeps the default
    // flap '1' and message 9.
    default: // 0: the transmission target
        s.Shutter = TRShutterTable[5];
        s.Gain = in.GainEdit;
        s.Mirror = s.Flip = true;
        s.LedMask = ledmask::Trans;
        s.LedPower = 0;
        break;
    }
    return s;
}

int CalibPowerCap(int k)
{
    return k == 6 || k == 8 ? 34 : (k == 7 ? 60 : 0);
}

// ---- service passwords ----

namespace {

constexpr const char *kDigestScheme = "pbkdf2-sha256";

// Derives with PBKDF2-HMAC-SHA256 over the UTF-8 password and always yields 32 bytes, the length
// CalibPasswordMatches requires.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, 32);
}

} // namespace

// Joins scheme, iteration count, hex salt and the 64-hex-digit key with '$', exactly the layout
// CalibPasswordMatches parses back.
QString CalibPasswordDigest(const QString &Password, const QByteArray &Salt, int Iterations)
{
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kDigestScheme))
        .arg(Iterations)
        .arg(QString::fromLatin1(Salt.toHex()), QString::fromLatin1(derive(Password, Salt, Iterations).toHex()));
}

bool CalibPasswordMatches(const QString &Stored, const QString &Password)
{
    // Whitespace around the stored value is dropped before it is split into fields.
    const QStringList f = Stored.trimmed().split(QLatin1Char('$'));
    if (f.size() != 4 || f[0] != QLatin1String(kDigestScheme))
        return false;
    bool ok = false;
    const int iterations = f[1].toInt(&ok);
    const QByteArray salt = QByteArray::fromHex(f[2].toLatin1());
    const QByteArray want = QByteArray::fromHex(f[3].toLatin1());
    // Rejects a count outside 1..10000000, an empty salt or a digest other than 32 bytes before
    // any derivation, so such an entry matches nothing and costs no hashing.
    if (!ok || iterations < 1 || iterations > 10000000 || salt.isEmpty() || want.size() != 32)
        return false;
    const QByteArray got = derive(Password, salt, iterations);
    // Compare every byte, so the time taken does not tell how much matched.
    unsigned char diff = 0;
    for (int i = 0; i < 32; ++i)
        diff |= static_cast<unsigned char>(got[i] ^ want[i]);
    return diff == 0;
}

// Any level other than 2 reads the level-1 key.
QString CalibPasswordKey(int Level)
{
    return Level == 2 ? QStringLiteral("CALPWDIGEST2") : QStringLiteral("CALPWDIGEST1");
}

QString CalibFactoryDigest(int Level)
{
    // The head's factory passwords, kept only as their digests.
    return Level == 2
               ? QStringLiteral("pbkdf2-sha256$100000$1f0c9a4e57d2b8c36e21af90$"
                                "2bbfc57df84e510d10be1eec7b34bd98b21bf34fe024fe2ee9e08889c656432d")
               : QStringLiteral("pbkdf2-sha256$100000$6b41767233a1c05e7f93d2a0$"
                                "2f1fac017e1d456344532e6aececfee5a124390bc8360659a7f8bc441d7eebcf");
}

int CalibServiceLevel(const QString &iniFile, const QString &Password)
{
    // An empty password opens nothing, and the file is not read.
    if (Password.isEmpty())
        return 0;
    // Level 1 is tried first, so a password matching both digests opens level 1. The built-in
    // digest is used only when the key is absent from the file.
    for (int level : {1, 2}) {
        const QString stored = GetPrivateProfileString(QStringLiteral("KAVR3"), CalibPasswordKey(level),
                                                       CalibFactoryDigest(level), 512, iniFile);
        if (CalibPasswordMatches(stored, Password))
            return level;
    }
    return 0;
}

// ---- zero references, 3-D scale, undercut ----

uint8_t ZeroTRLevel(long long h)
{
    // Maps 400..25000 linearly onto 0..256, then clamps to a byte: h = 12700 gives 12300 × 256 /
    // 24600 = 128.
    const long double v = static_cast<long double>(h - 400) * 256 / (25000 - 400);
    return plat::ClampByte(v);
}

double Calib3DScale(TPoint A, TPoint B, TPoint C)
{
    // Takes the sum of the three pairwise spans over 4, then multiplies by 127: spans 10, 10 and
    // 20 give 40 / 4 × 127 = 1270.
    const long double s =
        (static_cast<long double>(ScaledDistance(A, B, 1)) + ScaledDistance(B, C, 1) + ScaledDistance(A, C, 1)) / 4;
    return double(s * 25.4L * 50 / 10);
}

bool UndercutAngleMark(TPoint Start, TPoint End, double &Angle, int &Hundredths)
{
    Angle = ScaledAngleDeg(Start, End, 1);
    // The picture is the capture's own window, in which a line falling to
    // the right lies at an angle above 180; the capture turns it level by
    // that much, a positive turn.
    Hundredths = plat::RoundInt((static_cast<long double>(Angle) - 180) * 100);
    // Accepts turns of at most 350 hundredths: 181.5 degrees gives 150 and passes, while 184 gives
    // 400 and fails.
    return std::abs(Hundredths) <= 350;
}

TBitmap AsDotShapeFrame(const TBitmap &Frame, bool Mirror, bool Flip)
{
    TBitmap out;
    // An axis is flipped only where the given setting differs from the Dot Shape page's, so a
    // frame already taken that way comes back unchanged.
    out.SetImage(Frame.Image().mirrored(Mirror != PageMirror[2], Flip != PageFlip[2]));
    return out;
}

// ---- certificate ----

TDateTime CalibValidUntil(TDateTime CalDate)
{
    int y = 0, m = 0, d = 0;
    plat::DecodeDate(CalDate, y, m, d);
    // Example: 29 February of year y gives 28 February of year y + 2.
    if (m == 2 && d == 29)
        d = 28; // no 29 February two years on
    return plat::EncodeDate(y + 2, m, d);
}

QString CaptionSerial(const QString &Caption)
{
    const qsizetype at = Caption.indexOf(QStringLiteral("SN "));
    // Only the first "SN " counts. A caption that ends sooner gives fewer than five characters,
    // and no match gives an empty string.
    return at < 0 ? QString() : Caption.mid(at + 3, 5);
}

QString CalCertificateFile(const QString &HomeDir, const QString &Serial, TDateTime Today)
{
    int y = 0, m = 0, d = 0;
    plat::DecodeDate(Today, y, m, d);
    // Each part is right-aligned with spaces in widths 4, 2 and 2, and the spaces then become
    // zeros: month 3 and day 7 give "0307".
    QString day = QStringLiteral("%1%2%3").arg(y, 4).arg(m, 2).arg(d, 2);
    day.replace(QLatin1Char(' '), QLatin1Char('0'));
    return HomeDir + QStringLiteral("/CALReports/") + Serial + QLatin1Char('-') + day + QStringLiteral(".pdf");
}

QString CalibZeroFile(const QString &HomeDir, const QString &Serial, const QString &Suffix)
{
    // The plain-name test runs on the serial together with its suffix, and a name it rejects gives
    // an empty path.
    const QString name = Serial.left(14) + Suffix;
    return plat::IsPlainName(name) ? HomeDir + QLatin1Char('/') + name : QString();
}
