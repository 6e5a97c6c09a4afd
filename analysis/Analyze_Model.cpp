// The analysis state and the small operations that reset, copy and dispose of it.
#include "Analyze_Model.h"
#include <algorithm>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

TWordMap LabelMap;
TWordMap LabelMap2;
TWordMap LabelMap3;
TWordMap ThresholdMap;

TRect MeasFrame;
double FMX = 0, FMY = 0;
double LineLength = 0;
double ImgSharpness = 0;
double DS10 = 0, DS30 = 0, DS60 = 0;
double XYRatio = 1.0;
double PixelPerInch = 0, PixelPerInch3D = 0;
double CurPixelPerInch = 0, CurPixelPerInch3D = 0;
int Offset3D = 0;
int LedPwr3D = 0, LedPwrUC = 0, LedPwrOffset = 0, LedPwrBlack = 0, LedPwrBlackB = 0, LedPwrBlackC = 0, LedPwrR = 0,
    LedPwrWhite = 0, LedPwrWhiteMottle = 0, LedPwrG = 0, LedPwrB = 0, LedPwrRGB = 0, LedPwrW = 0, LedPwrA = 0,
    LedPwrK = 0;
int Gain = 0, RGBGain = 0, RefGain = 0, D3Gain = 0, UCGain = 0;
double SurfaceCorrection = 1.0;
int RGBGainOffset[3] = {0, 0, 0};
double ThOffsetY = 0, ThOffsetM = 0, ThOffsetC = 0, ThOffsetK = 0;
int MinObjSize = 12, MinObjSizeSurface = 35;
int AngleTol = 5;
int GapDark = 0, GapWhite = 0;
double DistTol = 1.25;

uint16_t NextDotID = 0;
uint16_t ClosedDotCount = 0;
PDot AllDots = nullptr;
PDot ClickedDot = nullptr;
PDot BiggestDot = nullptr;
PSortedDotList DotClasses = nullptr;
PSortedDotList CurrentClass = nullptr;
PSortedDotList ManualClass = nullptr;
PSortedDotList AltClass = nullptr;
bool Analysed = false;
int MeanThreshold = 0;
int LastThLimit = 256;

THist TileHists[5][5];
THist GlobalHist;
int TileThresholds[5][5][3];
int TileMaxLevel = 0;
int TileMinLevel = 255;

TCalibTargetResult CalibTargetResults[4];
int DSIReference = 0;
TResultBlock ResultBlock;
QString ScannedCodeText;

// ---------------------------------------------------------------- dot pool

namespace dotpool {

// A batch's dots lie in chunks of fixed size. The chunks of a reclaimed
// batch are kept (up to a bound) for the next batches, so that a detection
// of many thousand dots neither allocates nor frees memory for each few.
constexpr size_t ChunkDots = 256;
constexpr size_t MaxSpareChunks = 256;
static_assert(std::is_trivially_destructible_v<TDot>, "chunks are released without destroying their dots");

struct Chunk {
    alignas(TDot) std::byte bytes[ChunkDots * sizeof(TDot)];
};

struct Arena {
    std::vector<std::unique_ptr<Chunk>> chunks;
    size_t used = ChunkDots; // dots placed in the last chunk
    int live = 0;
};

namespace {
std::vector<std::unique_ptr<Arena>> arenas;
std::vector<std::unique_ptr<Chunk>> spare;
Arena *current = nullptr;

// Declared after the pool's lists, so it runs first at the end of the
// program: the inner-dot lists of dots still live are released with them.
struct RetireAtExit {
    ~RetireAtExit() { RetireAll(); }
} retireAtExit;
} // namespace

namespace {
// A fresh dot to copy from. Made in place, a dot is cleared by a string
// store, whose start-up alone costs more than the copy of its few lines.
const TDot &BlankDot()
{
    static const TDot blank{};
    return blank;
}
} // namespace

PDot Alloc()
{
    if (!current) {
        arenas.push_back(std::make_unique<Arena>());
        current = arenas.back().get();
    }
    if (current->used == ChunkDots) {
        if (spare.empty())
            current->chunks.emplace_back(new Chunk);
        else {
            current->chunks.push_back(std::move(spare.back()));
            spare.pop_back();
        }
        current->used = 0;
    }
    std::byte *const place = current->chunks.back()->bytes + current->used++ * sizeof(TDot);
    // A detection makes thousands of dots one after the other: the place of
    // a dot a few on is asked for now, so that it is at hand when its dot
    // is made (a hint only: nothing beyond the chunk is read).
    constexpr size_t Ahead = 6;
    // (a dot's lines: every 64 bytes on, and the one its last byte is in)
    if (current->used + Ahead <= ChunkDots) {
        std::byte *const ahead = place + Ahead * sizeof(TDot);
        for (size_t b = 0; b < sizeof(TDot); b += 64)
            __builtin_prefetch(ahead + b, 1);
        __builtin_prefetch(ahead + sizeof(TDot) - 1, 1);
    }
    TDot *d = new (place) TDot(BlankDot());
    d->arena_ = current;
    ++current->live;
    return d;
}

PDot Copy(const TDot &dot)
{
    PDot d = Alloc();
    dotpool::Arena *const arena = d->arena_;
    *d = dot;
    d->arena_ = arena;
    d->freed_ = false;
    d->next = nullptr;
    d->InnerDots = nullptr;
    return d;
}

namespace {
// Marks a live dot freed and drops its inner-dot list; false when it was
// freed already.
bool Retire(PDot dot)
{
    if (!dot || dot->freed_)
        return false;
    if (dot->InnerDots)
        DisposeSDotList(dot->InnerDots);
    dot->InnerDots = nullptr;
    dot->freed_ = true;
    return true;
}
} // namespace

void Free(PDot dot)
{
    if (Retire(dot) && dot->arena_)
        --dot->arena_->live;
}

namespace {
// Frees a list of dots. Its dots mostly come from one batch after another,
// so the batch's live count is lowered once for each stretch of them.
void FreeList(PDot first)
{
    // A detection links its dots mostly in the order the pool placed them,
    // one after the other: asking early for the ones a few places on in
    // memory keeps the walk from waiting on each next link in turn (a hint
    // only: an address beyond the chunk is never read).
    constexpr uintptr_t ahead = 16 * sizeof(TDot);
    constexpr uintptr_t from = ahead + offsetof(TDot, InnerDots), to = ahead + offsetof(TDot, freed_);
    Arena *arena = nullptr;
    int freed = 0;
    for (PDot d = first; d;) {
        __builtin_prefetch(reinterpret_cast<const void *>(reinterpret_cast<uintptr_t>(d) + from), 1);
        __builtin_prefetch(reinterpret_cast<const void *>(reinterpret_cast<uintptr_t>(d) + to), 1);
        PDot n = d->next;
        if (Retire(d)) {
            if (d->arena_ != arena) {
                if (arena)
                    arena->live -= freed;
                arena = d->arena_;
                freed = 0;
            }
            ++freed;
        }
        d = n;
    }
    if (arena)
        arena->live -= freed;
}
} // namespace

void Reclaim()
{
    std::erase_if(arenas, [](const std::unique_ptr<Arena> &a) {
        if (a->live > 0)
            return false;
        if (a.get() == current)
            current = nullptr;
        for (auto &chunk : a->chunks)
            if (spare.size() < MaxSpareChunks)
                spare.push_back(std::move(chunk));
        return true;
    });
}

void NewArena()
{
    Reclaim();
    arenas.push_back(std::make_unique<Arena>());
    current = arenas.back().get();
}

int ArenaCount() { return static_cast<int>(arenas.size()); }

void RetireAll()
{
    for (const auto &a : arenas) {
        for (size_t c = 0; c < a->chunks.size(); ++c) {
            // Only the last chunk of a batch is partly filled.
            const size_t placed = c + 1 == a->chunks.size() ? a->used : ChunkDots;
            auto *dots = std::launder(reinterpret_cast<TDot *>(a->chunks[c]->bytes));
            for (size_t i = 0; i < placed; ++i)
                Retire(&dots[i]);
        }
        a->live = 0;
    }
    Reclaim();
}

} // namespace dotpool

// ---------------------------------------------------------------- list helpers

void DisposeDots(PDot first) { dotpool::FreeList(first); }

void DisposeSDotList(PSDotList first)
{
    while (first) {
        PSDotList n = first->next;
        delete first;
        first = n;
    }
}

PSDotList NewSDotListItem(PDot dot, PSDotList next)
{
    return new TSDotList{dot, false, next};
}

PDotList NewDotListItem(PDot dot, PDotList next)
{
    auto *item = new TDotList;
    item->dots = dot;
    item->next = next;
    return item;
}

void DisposeDotList(PDotList first)
{
    while (first) {
        PDotList n = first->next;
        delete first;
        first = n;
    }
}

void DisposeDotListWithDots(PDotList first)
{
    while (first) {
        PDotList n = first->next;
        dotpool::Free(first->dots);
        delete first;
        first = n;
    }
}

void DisposeSortedDotList(PSortedDotList first)
{
    while (first) {
        PSortedDotList n = first->next;
        DisposeDotList(first->dots);
        delete first;
        first = n;
    }
}

PDot FindDotByID(PDot list, int ID)
{
    for (PDot d = list; d; d = d->next)
        if (d->ID == ID)
            return d;
    return nullptr;
}

// ---------------------------------------------------------------- reset

namespace {
// Clears the image area of a word map (columns 0 .. ImageWidth - 1, rows 0
// .. ImageHeight - 1). It is one stretch of memory but for the spare rows at
// the foot of each column: those are kept aside and put back, so that the
// stretch is cleared in one call instead of one per column (each starting
// off a cache line's boundary).
void ClearImageArea(TWordMap &map)
{
    constexpr int Spare = WordMapHeight - ImageHeight;
    static_assert(Spare >= 0, "the image fits the map");
    uint16_t kept[ImageWidth - 1][Spare];
    for (int x = 0; x + 1 < ImageWidth; ++x)
        std::copy_n(map[x] + ImageHeight, Spare, kept[x]);
    std::memset(map[0], 0, (size_t(ImageWidth - 1) * WordMapHeight + ImageHeight) * sizeof(uint16_t));
    for (int x = 0; x + 1 < ImageWidth; ++x)
        std::copy_n(kept[x], Spare, map[x] + ImageHeight);
}
} // namespace

void ResetAnalysis()
{
    DisposeDots(AllDots);
    AllDots = nullptr;
    DisposeSortedDotList(DotClasses);
    DotClasses = nullptr;
    CurrentClass = nullptr;
    if (ManualClass) {
        DisposeDotListWithDots(ManualClass->dots);
        delete ManualClass;
        ManualClass = nullptr;
    }
    if (AltClass) {
        DisposeSortedDotList(AltClass);
        AltClass = nullptr;
    }
    ClickedDot = nullptr;
    BiggestDot = nullptr;
    ClearImageArea(LabelMap);
    Analysed = false;
    dotpool::Reclaim();
}

void ClearCompareMaps()
{
    for (int x = 0; x < ImageWidth; ++x) {
        std::memset(LabelMap2[x], 0, ImageHeight * sizeof(uint16_t));
        std::memset(LabelMap3[x], 0, ImageHeight * sizeof(uint16_t));
    }
}

void CopyWordMap(const TWordMap &Source, TWordMap &Dest)
{
    if (&Source != &Dest)
        std::memcpy(Dest, Source, sizeof(TWordMap));
}

// ---------------------------------------------------------------- scanned codes

QString StripQRCodeTail(const QString &s)
{
    // The code editor pads the identifier to its fixed width with blanks:
    // they are no part of it.
    return s.size() <= 5 ? QString() : s.left(s.size() - 5).trimmed();
}

QString ExtractQRCodeID(const QString &s)
{
    return s.size() < 5 ? s.left(3) : s.mid(s.size() - 5, 3);
}
