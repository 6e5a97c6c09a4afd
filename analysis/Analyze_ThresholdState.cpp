/*
 * Copies the global threshold map and the tile records beside it into a heap block, and copies
 * them back later. Keep allocates the block on its first call and overwrites it on each later
 * call. Restore writes every field Keep took, so the globals return to exactly the kept state.
 */
#include "Analyze_ThresholdState.h"

#include <algorithm>
#include <cstring>
#include <vector>

struct TThresholdState::Data {
    std::vector<uint16_t> map = std::vector<uint16_t>(size_t(WordMapWidth) * WordMapHeight);
    int lastThLimit = 256, meanThreshold = 0, tileMax = 0, tileMin = 255;
    THist tiles[5][5];
    THist whole; // GlobalHist, a record apart from the tiles
    int tileThresholds[5][5][3] = {};
};

// Defined here, where Data is complete, because unique_ptr needs the complete type to destroy it.
TThresholdState::TThresholdState() = default;
TThresholdState::~TThresholdState() = default;

TThresholdState::TThresholdState(TThresholdState &&) noexcept = default;
TThresholdState &TThresholdState::operator=(TThresholdState &&) noexcept = default;

void TThresholdState::Keep()
{
    if (!data_)
        data_ = std::make_unique<Data>();
    Data &d = *data_;
    std::memcpy(d.map.data(), &ThresholdMap[0][0], sizeof(ThresholdMap));
    d.lastThLimit = LastThLimit;
    d.meanThreshold = MeanThreshold;
    d.tileMax = TileMaxLevel;
    d.tileMin = TileMinLevel;
    // The 5 x 5 tile histograms are copied as one run of 25 records, row after row.
    std::copy(&TileHists[0][0], &TileHists[0][0] + 25, &d.tiles[0][0]);
    d.whole = GlobalHist;
    std::memcpy(d.tileThresholds, TileThresholds, sizeof(TileThresholds));
}

void TThresholdState::Restore() const
{
    if (!data_)
        return;
    const Data &d = *data_;
    std::memcpy(&ThresholdMap[0][0], d.map.data(), sizeof(ThresholdMap));
    LastThLimit = d.lastThLimit;
    MeanThreshold = d.meanThreshold;
    TileMaxLevel = d.tileMax;
    TileMinLevel = d.tileMin;
    std::copy(&d.tiles[0][0], &d.tiles[0][0] + 25, &TileHists[0][0]);
    GlobalHist = d.whole;
    std::memcpy(TileThresholds, d.tileThresholds, sizeof(TileThresholds));
}

