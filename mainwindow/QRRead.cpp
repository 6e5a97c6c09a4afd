/*
 * Prepares a QR-code region and runs the barcode reader on successively processed versions of it.
 * PadQRCrop surrounds the crop with a white margin, and FillWhiteToBlack clears the background
 * connected to that margin. ReadQRAttempts passes each candidate image to the reader through
 * ScanFile and stops at the first one that yields a code. ScannedCodes splits the reader's text
 * into distinct codes.
 */
#include "QRRead.h"

#include "Analyze_Drivers.h"
#include "BarcodeReader.h"
#include "Canvas.h"
#include "Myimage_Hist.h"
#include "Myimage_Texture.h"

#include <vector>

void PadQRCrop(const TBitmap &Source, TRect aRect, TBitmap &Dest)
{
    const int w = aRect.Width(), h = aRect.Height();
    Dest.Assign(Source);
    Dest.SetSize(w + 200, h + 200);
    TCanvas &c = Dest.Canvas();
    c.Brush.Color = clWhite;
    c.Brush.Style = bsSolid;
    // The fill rectangle reaches past every edge, so the whole enlarged bitmap is white, not only
    // the margin.
    c.FillRect(Rect(-10, -10, Dest.Width() + 20, Dest.Height() + 20));
    TBitmap src(Source);
    c.CopyRect(Rect(100, 100, 100 + w, 100 + h), src.Canvas(), aRect);
}

void FillWhiteToBlack(TBitmap &Bitmap, int X, int Y)
{
    const int w = Bitmap.Width(), h = Bitmap.Height();
    auto black = [&](int x, int y) {
        // Pixels are read as three bytes each, so the bitmap is taken as 24-bit; black means all
        // three bytes are zero.
        const uint8_t *p = Bitmap.ScanLine(y) + 3 * x;
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    };
    if (X < 0 || Y < 0 || X >= w || Y >= h || black(X, Y))
        return;
    // Scan-line fill with an explicit stack: a large area never recurses.
    std::vector<uint8_t> seen(size_t(w) * size_t(h), 0);
    std::vector<std::pair<int, int>> stack{{X, Y}};
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        if (seen[size_t(y) * w + x] || black(x, y))
            continue;
        int l = x, r = x;
        while (l > 0 && !seen[size_t(y) * w + l - 1] && !black(l - 1, y))
            --l;
        while (r < w - 1 && !seen[size_t(y) * w + r + 1] && !black(r + 1, y))
            ++r;
        uint8_t *row = Bitmap.ScanLine(y);
        // Each filled pixel pushes its unseen neighbours above and below; the span itself covers
        // the horizontal neighbours.
        for (int i = l; i <= r; ++i) {
            seen[size_t(y) * w + i] = 1;
            row[3 * i] = row[3 * i + 1] = row[3 * i + 2] = 255;
            for (int ny : {y - 1, y + 1})
                if (ny >= 0 && ny < h && !seen[size_t(ny) * w + i])
                    stack.push_back({i, ny});
        }
    }
}

bool ReadQRAttempts(TBitmap &Padded, TBitmap &Work, TBarcodeReader &Reader, const QString &ScanFile,
                    plat::Progress *Bar)
{
    auto attempt = [&](const TBitmap &b) {
        b.SaveToFile(ScanFile);
        Reader.Picture.LoadFromFile(ScanFile);
        return Reader.Scan() > 0;
    };
    // The unprocessed crop is tried first, so a clean code needs no binarisation.
    if (attempt(Padded))
        return true;

    // The crop's own threshold, from its histogram without the outer 10 pixels.
    Work.Assign(Padded);
    THist hist;
    CalcHist(Work, hist, Rect(10, 10, Work.Width() - 11, Work.Height() - 11), 0, 255);
    int fraction = 0, t = 0, dark = 0, bright = 0;
    HistThreshold(hist, 255, fraction, t, dark, bright, 0);

    struct Binarisation {
        int radius, percent;
    };
    for (const Binarisation b : {Binarisation{1, 50}, Binarisation{3, 50}, Binarisation{4, 35}}) {
        Work.Assign(Padded);
        BinarizeByLocalCount(Padded, Work, b.radius, t, b.percent);
        // (10, 10) lies in the white margin of a PadQRCrop result. The fill whitens the background
        // reachable from the border and leaves black regions, and what they enclose, untouched.
        FillWhiteToBlack(Work, 10, 10);
        if (attempt(Work))
            return true;
    }

    QRTestFill(Work, Padded);
    int contrast = 0, darkFraction = 0;
    AdaptiveThreshold(Work, 35, 0, 170, contrast, darkFraction, false, false, 256);
    // Padded is overwritten by the threshold map here, so after a failed call it no longer holds
    // the original crop.
    Padded.Assign(Work);
    FindQRRegion(Work, Padded, Bar);
    FillWhiteToBlack(Work, 10, 10);
    return attempt(Work);
}

// Duplicates are checked against the list built so far: "A\r\nB\r\nA\r\n" gives A, B. The empty
// piece after the final CR LF is dropped.
QStringList ScannedCodes(const QString &s)
{
    QStringList codes;
    for (const QString &line : s.split(QStringLiteral("\r\n")))
        if (!line.isEmpty() && !codes.contains(line))
            codes << line;
    return codes;
}
