/*
 * Decides the print window's choices from plain values: which builder draws the body, the enabled
 * and ticked state of each list entry for the active page, the PDF's time stamp and file prefix,
 * line breaks of a text, and the sizes of the printed picture and logo. No function here reads a
 * control; ChoosePrintBody and PrintItemsForPage share the TPrintItem numbering as list indices.
 */
#include "PrintFrm_Logic.h"

#include <cmath>

TPrintBody ChoosePrintBody(const std::vector<bool> &ticked)
{
    const int n = int(ticked.size());
    // Indices outside the list count as unticked, so an empty list, or one shorter than an item's
    // index, falls through to Single.
    auto at = [&](int i) { return i >= 0 && i < n && ticked[size_t(i)]; };
    // The last entry is tested first, so a ticked calibration report wins over every other tick.
    if (at(n - 1))
        return TPrintBody::Calibration;
    if (at(piStatistics))
        return TPrintBody::Statistics;
    if (at(piImageCompare))
        return TPrintBody::ImageCompare;
    if (at(piSelvo))
        return TPrintBody::Selvo;
    if (at(piQVD))
        return TPrintBody::QVD;
    return TPrintBody::Single;
}

std::vector<TPrintItemState> PrintItemsForPage(const TPrintPage &p, int count)
{
    std::vector<TPrintItemState> s(size_t(std::max(count, 0)));
    auto set = [&](int i, bool enabled, bool ticked) {
        if (i >= 0 && i < count)
            s[size_t(i)] = {enabled, ticked};
    };
    // The relief page shows no picture or dot result of a measuring page: only its own item.
    const int page = p.selvoActive ? -1 : p.page >= 0 && p.page <= 6 ? p.page : 0;
    const bool results = page == 0 || page == 1 || page == 3;
    const bool plain = p.analysed && results && !p.lineWidthShown && !p.stainShown;
    // Only the active page's own picture item is enabled and ticked; the other three are cleared.
    for (int i = 0; i <= 3; ++i)
        set(i, i == page, i == page);
    for (int i : {piDotArea, piDotSize, piSurface, piPerimeter, piEdgeFactor})
        set(i, results, plain);
    set(piScreenRuling, results && p.lockScreenRuling < 2, plain && p.lockScreenRuling <= 1);
    set(piLineWidth, results, p.analysed && results && p.lineWidthShown && !p.stainShown);
    set(piStain, page == 0, page == 0 && p.stainShown && !p.lineWidthShown);
    set(piDotVoid, page == 3, p.analysed && page == 3);
    set(piMottle, page == 3 && p.mottleShown, page == 3 && p.mottleShown);
    set(piSlur, page == 3 && p.slurShown, page == 3 && p.slurShown && p.analysed);
    set(piDotStructure, page == 2,
        page == 2 && p.dotStructure != QStringLiteral(" - -") && !p.underCutShown);
    // This clears statistics and every later entry; piSelvo and piQVD are set afterwards, and that
    // order keeps them from being cleared.
    for (int i = piStatistics; i < count; ++i)
        set(i, false, false);
    set(piSelvo, p.selvoActive, p.selvoActive);
    set(piQVD, p.qvdActive, p.qvdActive);
    return s;
}

QString PrintStamp(TDateTime now)
{
    int y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    plat::DecodeDate(now, y, m, d);
    plat::DecodeTime(now, h, mi, s, ms);
    const QString stamp = QStringLiteral("%1%2%3_%4%5%6")
                              .arg(y, 4)
                              .arg(m, 2)
                              .arg(d, 2)
                              .arg(h, 2)
                              .arg(mi, 2)
                              .arg(s, 2);
    // arg pads with blanks to the field width, and these become zeros: month 3 gives " 3", then
    // "03".
    return QString(stamp).replace(QLatin1Char(' '), QLatin1Char('0'));
}

QStringList FitLines(const QString &text, double width, const std::function<double(const QString &)> &measure)
{
    QStringList lines;
    QString line;
    // Repeated blanks give no empty words; an empty text gives no lines.
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // A word always goes onto an empty line, even when measure says it is wider than width.
        if (line.isEmpty() || measure(longer) <= width) {
            line = longer;
        } else {
            lines << line;
            line = word;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QString PrintFilePrefix(bool calibration, int serialNo)
{
    if (!calibration)
        return QString();
    // Padded with zeros to 5 digits; a longer serial number is not cut.
    return QStringLiteral("%1V_").arg(serialNo, 5, 10, QLatin1Char('0'));
}

TPrintImageSize PrintImageSize(int breite, int hoehe)
{
    TPrintImageSize s;
    // Example: a 297 x 210 page gives height 210 * 10 / 3 = 700 and width 875; a 210 x 297 page
    // gives width 1400 and height 1120. A square page takes the second branch.
    if (hoehe < breite) {
        s.height = hoehe * 10 / 3;
        s.width = int(std::nearbyint(s.height * 1280.0 / 1024.0));
    } else {
        s.width = breite * 20 / 3;
        s.height = int(std::nearbyint(s.width * 1024.0 / 1280.0));
    }
    return s;
}

int PrintLogoWidth(int pictureWidth, int pictureHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return 0;
    // The height of 200 units is 20 mm: a 300 x 150 picture gives width 400.
    return int(std::nearbyint(pictureWidth * 200.0 / pictureHeight));
}
