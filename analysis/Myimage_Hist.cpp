// Histograms of bitmap rectangles: the level counts, the peak as counting in
// scan order leaves it, and the contrast.
#include "Myimage_Hist.h"
#include "Analyze_Pixels.h"
#include "Myimage_Basic.h"
#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace {

// Calls f(level) for every pixel of the rectangle (edges inclusive, inside
// the bitmap), row by row from the top, each row from the left.
template <class F>
void ForEachLevelIn(const TBitmap &Bitmap, const TRect &R, int Channel, F &&f)
{
    for (int y = R.Top; y <= R.Bottom; ++y)
        pixrule::ForEachLevel(Bitmap.ScanLine(y), R.Left, R.Right, Channel, f);
}

// Level counts of pixels. The bytes of a channel go round eight tables of
// 16-bit counts, so that a run of one level never waits for its own last
// increment and the tables of a band of blocks stay in the first-level
// cache; before a table could reach 65536 the tables are moved into 32-bit
// totals. The counts are the totals and the tables together.
class LevelTables {
public:
    // Counts the levels of pixels x0..x1 of one row of a channel 0..2 (its byte).
    void CountRow(const uint8_t *row, int x0, int x1, int Channel)
    {
        const uint8_t *p = row + 3 * static_cast<ptrdiff_t>(x0) + Channel;
        for (int left = x1 - x0 + 1; left > 0;) {
            const int n = std::min(left, Room);
            if (pending_ + n > Room)
                Flush();
            pending_ += n; // no table gets more than the pixels counted
            int x = 0;
            for (; x + 8 <= n; x += 8, p += 24)
                for (int t = 0; t < 8; ++t)
                    ++part_[size_t(t)][p[3 * t]];
            for (; x < n; ++x, p += 3)
                ++part_[0][*p];
            left -= n;
        }
    }

    void Count(int level) { ++total_[size_t(level)]; }

    // Adds the counts below `top` to H.
    void AddTo(int top, int *H) const
    {
        for (int v = 0; v < top; ++v) {
            int c = total_[size_t(v)];
            for (const auto &t : part_)
                c += t[size_t(v)];
            H[v] += c;
        }
    }

    void Clear()
    {
        for (auto &t : part_)
            t.fill(0);
        total_.fill(0);
        pending_ = 0;
    }

private:
    static constexpr int Room = 65535;

    void Flush()
    {
        for (auto &t : part_)
            for (int v = 0; v < 256; ++v)
                total_[size_t(v)] += t[size_t(v)];
        for (auto &t : part_)
            t.fill(0);
        pending_ = 0;
    }

    std::array<std::array<uint16_t, 256>, 8> part_{};
    std::array<int, 256> total_{};
    int pending_ = 0;
};

// Adds the counts of the levels below Limit in the rectangle to H.
void CountLevels(const TBitmap &Bitmap, const TRect &R, int Channel, int Limit, int *H)
{
    const int top = std::min(Limit, 256);
    if (top <= 0 || R.Right < R.Left || R.Bottom < R.Top)
        return;
    LevelTables part;
    if (Channel >= 0 && Channel <= 2)
        for (int y = R.Top; y <= R.Bottom; ++y)
            part.CountRow(Bitmap.ScanLine(y), R.Left, R.Right, Channel);
    else
        ForEachLevelIn(Bitmap, R, Channel, [&](int v) { part.Count(v); });
    part.AddTo(top, H);
}

// MaxHist and MaxPos as counting in scan order leaves them: the record rises
// whenever a count passes it, so MaxPos is the level that first reaches the
// largest count. Only when several levels share that count does the order
// decide, and the rectangle is scanned again for the first to get there.
void PeakInScanOrder(const TBitmap &Bitmap, const TRect &R, int Channel, int Limit, THist &Hist)
{
    const int top = std::min(Limit, 256);
    const int *H = Hist.Hist;
    int most = 0, first = 0, sharing = 0;
    for (int v = 0; v < top; ++v)
        if (H[v] > most) {
            most = H[v];
            first = v;
            sharing = 1;
        } else if (H[v] == most && most > 0)
            ++sharing;
    if (most == 0)
        return;
    Hist.MaxHist = most;
    Hist.MaxPos = static_cast<uint16_t>(first);
    if (sharing == 1)
        return;
    int seen[256] = {};
    bool found = false;
    for (int y = R.Top; y <= R.Bottom && !found; ++y)
        pixrule::ForEachLevel(Bitmap.ScanLine(y), R.Left, R.Right, Channel, [&](int v) {
            if (!found && v < top && H[v] == most && ++seen[v] == most) {
                Hist.MaxPos = static_cast<uint16_t>(v);
                found = true;
            }
        });
}

// The histogram of a rectangle (clipped) from its level counts: the peak,
// the empty bins below Limit filled from their neighbours, the contrast.
void FinishHist(const TBitmap &Bitmap, THist &Hist, const TRect &Rect, int Channel, int Limit)
{
    PeakInScanOrder(Bitmap, Rect, Channel, Limit, Hist);
    int *H = Hist.Hist;
    if (Hist.Histsum <= 100) {
        Hist.Contrast = 0;
        return;
    }
    if (Limit >= 2 && Limit <= 256)
        for (int k = 1; k <= Limit - 1; ++k)
            if (H[k] == 0)
                H[k] = (H[k - 1] + H[k + 1]) / 2;
    const unsigned eighth = static_cast<unsigned>(Hist.Histsum) / 8;
    int i = 0;
    unsigned s = 0;
    while (i < Hist.MaxPos && i < 255 && s < eighth)
        s += H[i++];
    int j = 256;
    s = 0;
    while (Hist.MaxPos < j && j > 1 && s < eighth)
        s += H[j--];
    Hist.Contrast = j - i;
}

void StartHist(THist &Hist, const TRect &Rect)
{
    Hist = THist{};
    Hist.Histsum = (Rect.Right - Rect.Left) * (Rect.Bottom - Rect.Top);
}

// The 25 tile windows overlap by half a tile, so their edges cut the image
// into blocks: each block's levels are counted once and every tile sums the
// blocks it covers, instead of counting each pixel up to four times.
class TileBlocks {
public:
    TileBlocks(const TBitmap &Bitmap, const TRect (&windows)[5][5], int Channel, int Limit)
    {
        for (const auto &column : windows)
            for (const TRect &w : column) {
                xs_.push_back(w.Left);
                xs_.push_back(w.Right + 1);
                ys_.push_back(w.Top);
                ys_.push_back(w.Bottom + 1);
            }
        Unique(xs_);
        Unique(ys_);
        counts_.resize((xs_.size() - 1) * (ys_.size() - 1));
        for (auto &c : counts_)
            c.fill(0);
        const int top = std::min(Limit, 256);
        if (Channel < 0 || Channel > 2 || top <= 0) {
            for (size_t i = 0; i + 1 < xs_.size(); ++i)
                for (size_t j = 0; j + 1 < ys_.size(); ++j)
                    CountLevels(Bitmap, TRect{xs_[i], ys_[j], xs_[i + 1] - 1, ys_[j + 1] - 1}, Channel, Limit,
                                counts_[Index(i, j)].data());
            return;
        }
        // One band of blocks at a time, each of its rows across all the
        // blocks, so that the bitmap is read in order.
        std::vector<LevelTables> part(xs_.size() - 1);
        for (size_t j = 0; j + 1 < ys_.size(); ++j) {
            for (LevelTables &p : part)
                p.Clear();
            for (int y = ys_[j]; y < ys_[j + 1]; ++y) {
                const uint8_t *row = Bitmap.ScanLine(y);
                for (size_t i = 0; i + 1 < xs_.size(); ++i)
                    if (xs_[i] < xs_[i + 1])
                        part[i].CountRow(row, xs_[i], xs_[i + 1] - 1, Channel);
            }
            for (size_t i = 0; i + 1 < xs_.size(); ++i)
                part[i].AddTo(top, counts_[Index(i, j)].data());
        }
    }

    // Adds the counts of the blocks that make up the window.
    void AddTo(const TRect &w, int *H) const
    {
        for (size_t i = 0; i + 1 < xs_.size(); ++i)
            for (size_t j = 0; j + 1 < ys_.size(); ++j)
                if (xs_[i] >= w.Left && xs_[i + 1] - 1 <= w.Right && ys_[j] >= w.Top && ys_[j + 1] - 1 <= w.Bottom) {
                    const auto &c = counts_[Index(i, j)];
                    for (int v = 0; v < 256; ++v)
                        H[v] += c[size_t(v)];
                }
    }

private:
    static void Unique(std::vector<int> &v)
    {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    }
    size_t Index(size_t i, size_t j) const { return i * (ys_.size() - 1) + j; }

    std::vector<int> xs_, ys_;
    std::vector<std::array<int, 256>> counts_;
};

} // namespace

void CalcHist(const TBitmap &Bitmap, THist &Hist, TRect Rect, int Channel, int Limit)
{
    ClipRectToBitmap(Bitmap, Rect);
    StartHist(Hist, Rect);
    CountLevels(Bitmap, Rect, Channel, Limit, Hist.Hist);
    FinishHist(Bitmap, Hist, Rect, Channel, Limit);
}

void CalcTileHists(const TBitmap &Bitmap, const TRect (&Windows)[5][5], int Channel, int Limit, THist (&Tiles)[5][5],
                   THist *Whole)
{
    bool blocks = true;
    for (const auto &column : Windows)
        for (const TRect &w : column)
            blocks = blocks && w.Left <= w.Right && w.Top <= w.Bottom;
    std::optional<TileBlocks> shared;
    if (blocks)
        shared.emplace(Bitmap, Windows, Channel, Limit);
    for (int tx = 0; tx < 5; ++tx)
        for (int ty = 0; ty < 5; ++ty) {
            THist &tile = Tiles[tx][ty];
            const TRect &w = Windows[tx][ty];
            if (shared) {
                StartHist(tile, w);
                if (Limit > 0)
                    shared->AddTo(w, tile.Hist);
                FinishHist(Bitmap, tile, w, Channel, Limit);
            } else
                CalcHist(Bitmap, tile, w, Channel, Limit);
        }
    if (!Whole)
        return;
    TRect all{0, 0, Bitmap.Width() - 1, Bitmap.Height() - 1};
    ClipRectToBitmap(Bitmap, all);
    // The windows cover the bitmap, so their blocks are the whole of it.
    bool covered = false;
    if (shared) {
        TRect u = Windows[0][0];
        for (const auto &column : Windows)
            for (const TRect &w : column) {
                u.Left = std::min(u.Left, w.Left);
                u.Top = std::min(u.Top, w.Top);
                u.Right = std::max(u.Right, w.Right);
                u.Bottom = std::max(u.Bottom, w.Bottom);
            }
        covered = u.Left == all.Left && u.Top == all.Top && u.Right == all.Right && u.Bottom == all.Bottom;
    }
    if (!covered) {
        CalcHist(Bitmap, *Whole, all, Channel, Limit);
        return;
    }
    StartHist(*Whole, all);
    if (Limit > 0)
        shared->AddTo(all, Whole->Hist);
    FinishHist(Bitmap, *Whole, all, Channel, Limit);
}
