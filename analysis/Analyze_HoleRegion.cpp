/*
 * Decides whether a clicked region may be entered as a hole. HoleClickProblem turns a click into
 * the detected region under it, and HoleRegionProblem compares that region's pixels with the
 * background limit and with the median of the other small bright regions inside the picture, then
 * checks its border flag. An empty text means the region may be entered.
 */
#include "Analyze_HoleRegion.h"

#include <algorithm>
#include <vector>

namespace {

// A region's pixels, its outline included, as a hole row counts them.
int Pixels(const TDot &d) { return d.fsize + d.fedge; }

} // namespace

QString HoleRegionProblem(const TDot &D, PDot all)
{
    std::vector<int> holes;
    for (PDot d = all; d; d = d->next)
        if (d != &D && !d->isblack && !d->border && d->fsize > 0 && Pixels(*d) < HoleBackgroundPixels)
            holes.push_back(Pixels(*d));
    bool farLarger = Pixels(D) >= HoleBackgroundPixels;
    if (holes.size() >= 3) {
        // With hole sizes 40, 50 and 60, nth_element puts 50 at the middle, so D counts as far
        // larger from 501 pixels on when the factor is 10.
        const auto mid = holes.begin() + static_cast<std::ptrdiff_t>(holes.size() / 2);
        std::nth_element(holes.begin(), mid, holes.end());
        // The product is taken in long long so that the factor times a large median cannot
        // overflow int.
        farLarger = farLarger || static_cast<long long>(Pixels(D)) > static_cast<long long>(HoleSizeFactor) * *mid;
    }
    if (farLarger)
        return QStringLiteral("The region clicked is far larger than a hole: it is the plate around the holes and "
                              "was not entered. Click inside a hole.");
    if (D.border)
        return QStringLiteral("The region clicked touches the picture's border: it is no whole hole and was not "
                              "entered. Click a hole inside the picture.");
    return QString();
}

QString HoleClickProblem(const TWordMap &RefMap, const TWordMap &WorkMap, int X, int Y)
{
    // A pixel whose working label differs from the reference label belongs to a hand-made piece,
    // which the click removes again, so no text is returned.
    if (X < 0 || Y < 0 || X >= ImageWidth || Y >= ImageHeight || WorkMap[X][Y] != RefMap[X][Y])
        return QString();
    const PDot d = FindDotByID(AllDots, WorkMap[X][Y] & LabelIDMask);
    return d ? HoleRegionProblem(*d, AllDots) : QString();
}
