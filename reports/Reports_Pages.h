// What the report pages decide without the window: the verdict icon a page
// shows, the deviation of a measured text from its reference, the colour a
// relief value is printed in, and the sizes the charts are printed at.
#pragma once
#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <cstdint>

// The icon of a check page (0 laser, 1 plate): without the verdict (plain
// "PDF") none; else the ORed flag bytes of the check (0..4 laser, 5..8 plate).
int ReportIcon(bool withVerdict, const uint8_t *checkTol, int index);
// A verdict icon as a report prints it, on white: the icon's rim (the colour
// of its top-left corner, the window face it is drawn on) becomes white, so
// the no-verdict icon prints as blank paper.
QImage ReportIconPicture(const QImage &icon);
// The measured text minus the reference with `decimals` decimals; "- -" when
// the text holds no measurement (a placeholder has no deviation).
QString DeviationText(const QString &measured, double reference, int decimals);
// A result with its deviation: text, " (", deviation, closing (")" or "%)").
QString ResultWithDeviation(const QString &text, double reference, int decimals, const QString &closing);
// The colour a relief value is printed in: its box's background, black for a
// white or unset one. styleSheet is the box's ("background: red").
QColor ReliefTextColor(const QString &styleSheet);
// The history chart printed 547 points wide: its height in points.
int SummaryChartHeight(int pixelWidth, int pixelHeight);
// A job-statistics chart printed 200 points high with its aspect; a chart
// wider than the page's 547 points is brought down to that width (aspect kept).
QSizeF JobStatChartSize(int pixelWidth, int pixelHeight);

class TPDFDocument;
class QImage;

// While set, a report page is written without opening it in the viewer: the
// archive opens it once the history line and the XML are stored, so a viewer
// left open never holds back the rest of the archive.
extern bool ReportPreviewDeferred;

// Drawing on a report page in the report font: texts by their top-left
// corner or right-aligned to an edge, pictures stretched into a rectangle.
class TPageWriter {
public:
    explicit TPageWriter(TPDFDocument &pdf) : Pdf(pdf) {}
    void Font(int style, double size);
    void Text(double x, double y, const QString &s);
    // The text ends at x = edge.
    void Right(double edge, double y, const QString &s);
    // Embeds a copy of the picture (none for an empty one) and shows it at (x, y, w, h).
    void Image(const QImage &img, double x, double y, double w, double h);
    TPDFDocument &Pdf;
};
