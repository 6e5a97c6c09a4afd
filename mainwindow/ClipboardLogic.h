// The result texts the copy commands put on the clipboard, worked out without
// the window: rows of TAB-separated fields, each row ended by CR LF, built by
// page from the captions of the result controls. TFrmMain's copy commands
// read their controls into TClipInputs and place what comes back.
#pragma once
#include <QString>
#include <utility>
#include <vector>

namespace cliptext {

struct TClipInputs {
    int Page = 0; // page number 0..6 (Transmission, Reflection, Dot Shape, 4Color, QVD, -, Hole)
    // The result panel.
    QString DotAreaResult, LcmResult, ResDotSize, ResFlaeche, ResPerimeter, ResEdgeFactor, DotVoidRes, SlurFaktorRes;
    // The Dot Shape panel.
    QString ResAlpha3D, ResDiameter10, ResDiameter30, ResDiameter60, DiamText, HeightText, AngleText;
    int PlateType3D = 0; // 6: the undercut plate type
    double UCMean = 0;
    double UCValues[4] = {0, 0, 0, 0};
    double PixelPerInch3D = 0;
    int Units = 1;
    // The mottle panel of the 4Color page.
    bool MottlePanel = false;
    QString MottleRes, MottleDensRes, MottleHueRes;
    int ColourItem = 0; // the colour selector's item
    // The hole table: its two headings and its rows (column 0, column 1).
    QString HoleHead0, HoleHead1;
    std::vector<std::pair<QString, QString>> HoleRows;
    // Copy line: the line-width result, whether it shows, and the edge values.
    bool LineWidthShown = false;
    QString ResLineWidth;
    double Gll = 0, Glr = 0, Gll1 = 0, Glr1 = 0;
    double PixelPerInch = 0;
};

// One row: the fields joined by TAB, then CR LF.
QString Row(const std::vector<QString> &fields);
// A caption with its first "." and first "," as the system's decimal separator.
QString Local(const QString &caption);
// The colour letter of selector items 0..4 ("CMYK#"); empty for the others.
QString ColourLetter(int item);
// An undercut value (3-D image pixels) as a length, fixed with one decimal
// and three significant digits: mil with Units 1, else µm.
QString UndercutText(double pixels, double pixelPerInch3D, int units);
QString UndercutUnit(int units);

QString CopyDataText(const TClipInputs &in);
QString CopyAllDataText(const TClipInputs &in);
QString CopyLineText(const TClipInputs &in);

} // namespace cliptext
