// The threshold map with what the analyses read beside it: the limit of the
// last tile map (the surface correction reads it), its mean threshold and the
// tile records. There is one map for the whole program, and a compare, a QR
// read, a mottle measure or the Dot Shape page each fill it for images of
// their own; a page keeps the state made for its picture, so that an analysis
// of that picture reads its own thresholds whatever ran in between.
#pragma once
#include "Analyze_Model.h"

#include <memory>

class TThresholdState {
public:
    TThresholdState();
    ~TThresholdState();
    TThresholdState(TThresholdState &&) noexcept;
    TThresholdState &operator=(TThresholdState &&) noexcept;

    // Takes the global state as it is now.
    void Keep();
    // Puts the kept state back; nothing happens when none was kept.
    void Restore() const;
    bool Empty() const { return !data_; }

private:
    struct Data;
    std::unique_ptr<Data> data_;
};
