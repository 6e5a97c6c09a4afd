// The layout of the program's INI file (KAVR3PRO.ini) and of the device INI
// files: every section and key with its type, default and scaling, so that
// callers name a key instead of repeating section, key and default literals.
// Each accessor reads or writes the file at the call through the profile
// functions; nothing is cached, so a value written by one window is what the
// next reader sees.
//
// Reading follows the file's rules: sections and keys ignore letter case, a
// missing key or a text that is not a whole number gives the default, texts are
// cut to their buffer length less one. A write that fails raises
// EFCreateError naming the file; the file on disk then stays as it was.
//
// A number key may carry its range: whatever the file holds is clamped into it
// on read, so a value that the program goes on to add or multiply can never
// push that arithmetic past the integer range.
#pragma once
#include <QString>
#include <climits>

namespace ini {

// Writes one text value; raises EFCreateError when the file cannot be written
// (naming the file and the reason), except as said below.
void WriteText(const QString &File, const QString &Section, const QString &Key, const QString &Value);

// The operator has been told that the settings file cannot be stored: a
// write to it that fails raises nothing more while the program runs.
void SettingsFileTold(const QString &File);

// Start-up's own writes: while one lives, a write that fails raises nothing
// (a start must not end on a setting it could not store); the first failure
// is kept, to be told once.
class TStartWrites {
public:
    TStartWrites();
    ~TStartWrites();
    TStartWrites(const TStartWrites &) = delete;
    TStartWrites &operator=(const TStartWrites &) = delete;
    // What to tell of the writes that failed so far (empty when none did);
    // that file then counts as told.
    QString Failure();
};

struct IniInt {
    QString Section, Key;
    int Default = 0;
    // A value read from the file is clamped into Min..Max.
    int Min = INT_MIN, Max = INT_MAX;
    int Read(const QString &File) const { return Read(File, Default); }
    // For keys whose default depends on another value (computed by the caller).
    int Read(const QString &File, int Def) const;
    // For counts and scales, where a negative value is no valid setting: it
    // gives the default, as a text that is not a number does.
    int ReadCount(const QString &File) const { return ReadCount(File, Default); }
    int ReadCount(const QString &File, int Def) const;
    void Write(const QString &File, int Value) const;
};

// "1" / "0". Readers take any non-zero number as set; OnlyOne counts only 1.
struct IniFlag {
    QString Section, Key;
    bool Default = false;
    bool OnlyOne = false;
    bool Read(const QString &File) const { return Read(File, Default); }
    bool Read(const QString &File, bool Def) const;
    void Write(const QString &File, bool Value) const;
};

// A text read into a buffer of Size characters (at most Size - 1 kept).
struct IniText {
    QString Section, Key;
    QString Default;
    int Size = 255;
    QString Read(const QString &File) const { return Read(File, Default); }
    QString Read(const QString &File, const QString &Def) const;
    void Write(const QString &File, const QString &Value) const;
};

// A real number stored as a rounded integer: value x Factor.
struct IniScaled {
    QString Section, Key;
    int Default = 0;
    int Factor = 1;
    int ReadRaw(const QString &File) const { return Raw().Read(File); }
    double Read(const QString &File) const;
    // As Read, a negative stored value giving the default.
    double ReadCount(const QString &File) const;
    void Write(const QString &File, long double Value) const;
    IniInt Raw() const { return {Section, Key, Default}; }
};

// Ranges of the number keys that the capture and analysis code computes with.
namespace range {
// The camera takes a gain of one byte; a relative gain may lower it as far.
inline constexpr int Gain = 255;
// An LED power travels to the head as four hexadecimal digits.
inline constexpr int LedPower = 0xFFFF;
// Image scales travel in the capture tags as 16-bit numbers.
inline constexpr int PixelPerInch = 0xFFFF;
// Dot sizes in pixels: no dot is larger than the 1280 x 1024 image.
inline constexpr int DotPixels = 1280 * 1024;
// Gaps in pixels: at most one image row.
inline constexpr int GapPixels = 1280;
} // namespace range

// ---------------------------------------------------------------------------
// [KAVR3]: device, calibration, display and analysis settings.
namespace KAVR3 {
inline const QString Section = QStringLiteral("KAVR3");

inline const IniText Language{Section, "Language", "English", 30};
inline const IniText Units{Section, "Units", "L/Inch", 15};
inline const IniInt BRAND{Section, "BRAND", 3};
// The full path of the device file: read into a buffer of 256 characters.
inline const IniText SNINI{Section, "SNINI", "", 256};
// "N.D." is the start-up default; captures and calibration read it with "ND".
inline const IniText SERIAL{Section, "SERIAL", "N.D.", 15};
inline const QString SerialCaptureDefault = QStringLiteral("ND");
inline const IniFlag EXPERTMODE{Section, "EXPERTMODE"};
inline const IniFlag Full3DPreview{Section, "Full3DPreview"};
inline const IniFlag MotionCheck{Section, "MotionCheck"};
inline const IniFlag DefaultWindow{Section, "DefaultWindow"};
inline const IniFlag AUTOSTAINZERO{Section, "AUTOSTAINZERO"};
inline const IniFlag USEWHITELED{Section, "USEWHITELED"};
inline const IniFlag USETRZEROON{Section, "USETRZEROON"};
inline const IniFlag USETRZERO{Section, "USETRZERO"};
inline const IniFlag USETRPRINTZERO{Section, "USETRPRINTZERO"};
inline const IniInt DECPT{Section, "DECPT", 0};
inline const IniInt ISOMOTTLE{Section, "ISOMOTTLE", 0};
inline const IniScaled FMX{Section, "FMX", 1400, 1000};           // mm
inline const IniScaled FMY{Section, "FMY", 1000, 1000};           // mm
inline const IniScaled LINELENGTH{Section, "LINELENGTH", 10, 10}; // mm
inline const IniScaled IMGSHARPNESS{Section, "IMGSHARPNESS", 10, 10000};
inline const IniScaled DS10{Section, "DS10", 10, 1000}; // mm
inline const IniScaled DS30{Section, "DS30", 30, 1000};
inline const IniScaled DS60{Section, "DS60", 60, 1000};
inline const IniInt TRPLATETYPE{Section, "TRPLATETYPE", 1};
inline const IniInt RFPLATETYPE{Section, "RFPLATETYPE", 0};
inline const IniInt D3PLATETYPE{Section, "D3PLATETYPE", 0};
inline const IniInt C4PLATETYPE{Section, "C4PLATETYPE", 0};
inline const IniInt QVDPLATETYPE{Section, "QVDPLATETYPE", 0};
inline const IniInt D3INDEXREF{Section, "D3INDEXREF", 1};
inline const IniFlag HDRC{Section, "HDRC"};
inline const IniFlag TRHDRC{Section, "TRHDRC"};
inline const IniFlag ISKODAKFILM{Section, "ISKODAKFILM"};
inline const IniInt OFFB{Section, "OFFB", 30};
inline const IniScaled OFFD{Section, "OFFD", 0, 10000};
inline const IniScaled OFFL{Section, "OFFL", 650, 10000};
inline const IniInt SHOWSTAIN{Section, "SHOWSTAIN", 0};
inline const IniScaled STAINADJ6{Section, "STAINADJ6", 9250, 10000};
inline const IniScaled STAINOFF6{Section, "STAINOFF6", 850, 10000};
inline const IniInt STRETCH{Section, "STRETCH", 100};
inline const IniFlag NOACROBAT{Section, "NOACROBAT"};
inline const IniText HOMEPAGE{Section, "HOMEPAGE", "", 255};
inline const IniText EMAIL{Section, "EMAIL", "", 255};
inline const IniInt CALMANON{Section, "CALMANON", 0};
inline const IniText CALON{Section, "CALON", "NO", 6};
inline const IniText CALDATE{Section, "CALDATE", "--.--.---- 00:00", 255};
inline const IniText VERDATE{Section, "VERDATE", "--.--.---- 00:00", 255};
inline const IniInt CALX0{Section, "CALX0", -1};
inline const IniInt CALY0{Section, "CALY0", -1};
inline const IniInt PixelPerInch{Section, "PixelPerInch", 15000, 0, range::PixelPerInch};
inline const IniInt PixelPerInch3D{Section, "PixelPerInch3D", 24000, 0, range::PixelPerInch};
inline const IniScaled XYRatio{Section, "XYRatio", 10000, 10000};
inline const IniInt GAIN{Section, "GAIN", 32, -range::Gain, range::Gain};
inline const IniFlag GGAIN{Section, "GGAIN"};
inline const IniInt D3GAIN{Section, "D3GAIN", 0, -range::Gain, range::Gain};
inline const IniInt REFGAIN{Section, "REFGAIN", 0, -range::Gain, range::Gain};
inline const IniInt RGBGAIN{Section, "RGBGAIN", 0, -range::Gain, range::Gain};
inline const IniInt GRGAINOFFSET{Section, "GRGAINOFFSET", 0, -range::Gain, range::Gain};
inline const IniInt GGGAINOFFSET{Section, "GGGAINOFFSET", 0, -range::Gain, range::Gain};
inline const IniInt GBGAINOFFSET{Section, "GBGAINOFFSET", 0, -range::Gain, range::Gain};
inline const IniInt OFFSET3D{Section, "OFFSET3D", 250, 0, range::LedPower};
inline const IniScaled SURFACEKORRECTION{Section, "SURFACEKORRECTION", 100, 100};
inline const IniScaled THOY{Section, "THOY", 500, 1000};
inline const IniScaled THOM{Section, "THOM", 100, 1000};
inline const IniScaled THOC{Section, "THOC", 500, 1000};
inline const IniScaled THOK{Section, "THOK", 0, 1000};
inline const IniInt LEDPWR3D{Section, "LEDPWR3D", 260, 0, range::LedPower};
inline const IniInt LEDPWRBLACK{Section, "LEDPWRBLACK", 260, 0, range::LedPower};
// Default: the value of LEDPWRBLACK (pass it to Read).
inline const IniInt LEDPWRBLACKb{Section, "LEDPWRBLACKb", 260, 0, range::LedPower};
inline const IniInt LEDPWRBLACKc{Section, "LEDPWRBLACKc", 260, 0, range::LedPower};
inline const IniInt LEDPWROFFSET{Section, "LEDPWROFFSET", 260, 0, range::LedPower};
inline const IniInt LEDPWRRGB{Section, "LEDPWRRGB", 34, 0, range::LedPower};
inline const IniInt LEDPWRWHITE{Section, "LEDPWRWHITE", 20, 0, range::LedPower};
// Default: LEDPWROFFSET div 6 (pass it to Read).
inline const IniInt LEDPWRWHITEMOTTLE{Section, "LEDPWRWHITEMOTTLE", 260 / 6, 0, range::LedPower};
inline const IniInt LEDPWRR{Section, "LEDPWRR", 60, 0, range::LedPower};
inline const IniInt LEDPWRG{Section, "LEDPWRG", 34, 0, range::LedPower};
inline const IniInt LEDPWRB{Section, "LEDPWRB", 34, 0, range::LedPower};
inline const IniInt LEDPWRRL0{Section, "LEDPWRRL0", 0, 0, range::LedPower};
inline const IniInt LEDPWRGL0{Section, "LEDPWRGL0", 0, 0, range::LedPower};
inline const IniInt LEDPWRBL0{Section, "LEDPWRBL0", 0, 0, range::LedPower};
inline const IniInt LEDPWRWL0{Section, "LEDPWRWL0", 0, 0, range::LedPower};
inline const IniInt LEDPWRAL0{Section, "LEDPWRAL0", 0, 0, range::LedPower};

// Reference value n (1..4) of the calibration patches.
IniText CALREF(int n);
// Copy of IMGSHARPNESS kept per reflection plate type (written, never read).
IniInt IMGSHARP(int n);
// Sharpness x 10000 of QVD plate type n; its default comes from the plate type.
IniInt QVDSHARP(int n, int Default);
// LED power of 4Color plate type n (0 = use the general value); Led is one of
// 'R', 'G', 'B', 'W', 'K'.
IniInt LEDPWRL(char Led, int n);

// Units: "L/cm" 0, "L/Inch" 1, any other text 2; written back as "L/cm",
// "L/Inch" or "MIXED".
int ReadUnits(const QString &File);
void WriteUnits(const QString &File, int Units);
// Brand index 0..6; a value outside that range counts as 0.
int ReadBrand(const QString &File);

// Brightness position of page p (0-based; the key's letter is 'A' + p) and
// plate type n. A stored value of 81 or more means "Max BR" on and the
// position is the value less 100.
struct TBrReflPos {
    int Position = 0;
    bool MaxBR = false;
};
IniInt BRREFLPOS(int Page, int n);
// Fallback: the position when the file holds none for that type ("Max BR." off).
TBrReflPos ReadBrReflPos(const QString &File, int Page, int n, int Fallback = 0);
void WriteBrReflPos(const QString &File, int Page, int n, const TBrReflPos &Value);
} // namespace KAVR3

// The service switches (CALMANON, CALUCON, SHOWSTAIN) are on only while they
// hold this value; the service staff know CALMANON's as 887.
inline constexpr int ServiceValue = 887;

// ---------------------------------------------------------------------------
// [KAVR3PRO]: ports of the head controller and the dial gauge.
namespace KAVR3PRO {
inline const QString Section = QStringLiteral("KAVR3PRO");
// -1 = search all ports, above 254 = no head, else the port item index.
inline const IniInt COM{Section, "COM", -1};
// The same key read as text (kept across a device change).
inline const IniText COMText{Section, "COM", "-1", 15};
inline const IniInt COM_M{Section, "COM_M", -1};
inline const IniInt M_DELAY{Section, "M_DELAY", 150};
} // namespace KAVR3PRO

// [PORTS]: the device path of each port item COM0..COM7.
namespace PORTS {
inline const QString Section = QStringLiteral("PORTS");
IniText COM(int Item);
} // namespace PORTS

// [SIMULATOR]: ON = 1 selects the built-in simulated head, gauge and camera.
namespace SIMULATOR {
inline const QString Section = QStringLiteral("SIMULATOR");
inline const IniFlag ON{Section, "ON"};
} // namespace SIMULATOR

// ---------------------------------------------------------------------------
// [MAIN]: the main window.
namespace MAIN {
inline const QString Section = QStringLiteral("MAIN");
inline const IniInt WIDTH{Section, "WIDTH", 1075};
inline const IniInt HEIGHT{Section, "HEIGHT", 788};
inline const IniInt LEFT{Section, "LEFT", 0};
inline const IniInt TOP{Section, "TOP", 0};
inline const IniInt PAGE{Section, "PAGE", 0};
inline const IniFlag GDIHandles{Section, "GDIHandles"};
} // namespace MAIN

// [UNDERCUT]: 3-D top view and undercut.
namespace UNDERCUT {
inline const QString Section = QStringLiteral("UNDERCUT");
// Default: D3GAIN plus the undercut plate type's gain offset (pass it to Read).
inline const IniInt UCGAIN{Section, "UCGAIN", 0, -range::Gain, range::Gain};
// Default: the 3-D LED power (pass it to Read).
inline const IniInt LEDPWRUC{Section, "LEDPWRUC", 260, 0, range::LedPower};
inline const IniInt TOPVIEWPOS{Section, "TOPVIEWPOS", 550};
inline const IniInt TOPVIEWY1{Section, "TOPVIEWY1", 0};
inline const IniInt TOPVIEWY2{Section, "TOPVIEWY2", 0};
inline const IniText TOPVIEWYANGLE{Section, "TOPVIEWYANGLE", "0", 10};
inline const IniInt CALUCON{Section, "CALUCON", 0};
} // namespace UNDERCUT

// [DODEROZODO]: analysis tolerances.
namespace DODEROZODO {
inline const QString Section = QStringLiteral("DODEROZODO");
inline const IniInt MINOBJSIZE{Section, "MINOBJSIZE", 12, 0, range::DotPixels};
inline const IniInt MINOBJSIZESURFACE{Section, "MINOBJSIZESURFACE", 35, 0, range::DotPixels};
inline const IniScaled ABSTANDTOL{Section, "ABSTANDTOL", 125, 100};
inline const IniInt WINKELTOL{Section, "WINKELTOL", 5, 0, 360};
inline const IniInt GDK{Section, "GDK", 0, -range::GapPixels, range::GapPixels};
inline const IniInt GDW{Section, "GDW", 0, -range::GapPixels, range::GapPixels};
} // namespace DODEROZODO

// ---------------------------------------------------------------------------
// [VOZAZUZEV]: job reports, QR codes and paths.
namespace VOZAZUZEV {
inline const QString Section = QStringLiteral("VOZAZUZEV");
inline const IniText PATH{Section, "PATH", "", 255};
inline const IniFlag USEPATH{Section, "USEPATH"};
// Default: the program folder + "/JOBSTATISTIC" (see StatPathDefault).
inline const IniText STATPATH{Section, "STATPATH", "", 255};
QString StatPathDefault(const QString &HomeDir);
inline const IniText XMLPATHINPUT{Section, "XMLPATHINPUT", "", 255};
inline const IniText XMLPATHOUTPUT{Section, "XMLPATHOUTPUT", "", 255};
inline const IniFlag PREVIEWREPORT{Section, "PREVIEWREPORT", true};
inline const IniFlag PDFCOMPR{Section, "PDFCOMPR", true};
inline const IniFlag XMLFile{Section, "XMLFile"};
// The patches of the plate-check report (1..3); 2 when missing, for the
// settings dialog and the report window alike.
inline const IniInt USE3PATCHES{Section, "USE3PATCHES", 2};
inline const IniFlag QRCODE{Section, "QRCODE"};
inline const IniFlag INVQRCODE{Section, "INVQRCODE"};
// 0 in the settings dialog; the shift log reads them with default 1.
inline const IniFlag XMLQRCODE{Section, "XMLQRCODE"};
inline const IniFlag PDFQRCODE{Section, "PDFQRCODE"};
inline const IniFlag PDFSHOWQRCODE{Section, "PDFSHOWQRCODE"};
inline const IniFlag FOOTPANEL{Section, "FOOTPANEL"};
inline const IniInt EMPTYOP{Section, "EMPTYOP", 0};
// Statistics page flags: only 1 counts as set.
inline const IniFlag PAGESDOT{Section, "PAGESDOT", true, true};
inline const IniFlag PAGESSERIES{Section, "PAGESSERIES", true, true};
inline const IniFlag PAGESJOB{Section, "PAGESJOB", true, true};
inline const IniFlag PAGESLINES{Section, "PAGESLINES", true, true};
inline const IniFlag PAGESRELIEF{Section, "PAGESRELIEF", true, true};
inline const IniInt JOBREFNUM{Section, "JOBREFNUM", 5};
inline const IniInt JOB3DREFNUM{Section, "JOB3DREFNUM", 0};
inline const IniInt JOBTHNUM{Section, "JOBTHNUM", 5};
inline const IniInt HDRCIMGCOUNT{Section, "HDRCIMGCOUNT", 10};
inline const IniInt HDRCIMGSKIP{Section, "HDRCIMGSKIP", 2};
inline const IniText JOBID{Section, "JOBID", "", 255};
inline const IniText DANREF{Section, "DANREF", "", 255};
inline const IniText DATREF{Section, "DATREF", "", 255};
inline const IniText DAVREF{Section, "DAVREF", "", 255};
inline const IniText LASTSHIFT{Section, "LASTSHIFT", "", 255};
// The file the last end kept shift-log rows in, until the next start names it.
inline const IniText KEPTROWS{Section, "KEPTROWS", "", 1023};
} // namespace VOZAZUZEV

// [KAVR_TCPIP]: the companion program link.
namespace KAVR_TCPIP {
inline const QString Section = QStringLiteral("KAVR_TCPIP");
inline const IniText HOST{Section, "HOST", "localhost", 255};
inline const IniInt IMGEXCHANGE{Section, "IMGEXCHANGE", 0};
inline const IniFlag KAVR3HRREPORT{Section, "KAVR3HRREPORT"};
} // namespace KAVR_TCPIP

// [TINTORRA]: the work-order service.
namespace TINTORRA {
inline const QString Section = QStringLiteral("TINTORRA");
inline const IniText URL{Section, "URL", "", 255};
inline const IniText TOKEN{Section, "TOKEN", "", 255};
inline const IniFlag TESTPANEL{Section, "TESTPANEL"};
} // namespace TINTORRA

// [STATISTIC]: the statistics windows.
namespace STATISTIC {
inline const QString Section = QStringLiteral("STATISTIC");
inline const IniText STATISTICPATH{Section, "STATISTICPATH", "", 255};
inline const IniText STATREFPATH{Section, "STATREFPATH", "", 255};
inline const IniText LASTFILE{Section, "LASTFILE", "", 255};
inline const IniText LASTFILELINE{Section, "LASTFILELINE", "", 255};
inline const IniText LASTFILEPC{Section, "LASTFILEPC", "", 255};
// The reference-editing password of older files, kept in the clear (read
// only, removed once PASSWORDDIGEST is written); no default of its own.
inline const IniText PASSWORD{Section, "PASSWORD", "", 30};
// The salted digest of the reference-editing password.
inline const IniText PASSWORDDIGEST{Section, "PASSWORDDIGEST", "", 512};
// Reference values and captions per column or position n.
IniText PATCH(int n);
IniText LINEPATCH(int n);
IniText PATCHPC(int n);
IniText PATCHPCTOL(int n);
IniText COL(int n);
// Position captions 1..4, defaults "Left", "Top", "Right", "Bottom".
IniText PCTXT(int n);
} // namespace STATISTIC

// [KAVR3PRINT]: the offset-print window.
namespace KAVR3PRINT {
inline const QString Section = QStringLiteral("KAVR3PRINT");
inline const IniText FN{Section, "FN", "", 255};
} // namespace KAVR3PRINT

} // namespace ini
