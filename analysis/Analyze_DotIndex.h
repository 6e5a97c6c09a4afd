// Look-ups of dots by number for the detection and inner-dot code: a table
// built from a list gives the same dot as a search of the list from its head
// (the first dot with that number), without walking the list per look-up.
#pragma once
#include "Analyze_Model.h"
#include <cstdint>
#include <vector>

namespace dotindex {

class Table {
public:
    Table() : byId_(65536, nullptr) {}
    // Indexes the dots of a list; the first dot of a number wins.
    void Build(PDot list)
    {
        Clear();
        for (PDot d = list; d; d = d->next)
            if (!byId_[d->ID]) {
                byId_[d->ID] = d;
                used_.push_back(d->ID);
            }
    }
    void Clear()
    {
        for (uint16_t id : used_)
            byId_[id] = nullptr;
        used_.clear();
    }
    void Set(uint16_t id, PDot d)
    {
        if (!byId_[id])
            used_.push_back(id);
        byId_[id] = d;
    }
    // Asks for the entry of number id ahead of its Set (a hint only).
    void Prefetch(int id) const { __builtin_prefetch(&byId_[size_t(id) & 0xFFFF], 1); }
    PDot operator()(int id) const { return id >= 0 && id < 65536 ? byId_[id] : nullptr; }

private:
    std::vector<PDot> byId_;
    std::vector<uint16_t> used_;
};

} // namespace dotindex

namespace dotdetail {
// Absorbs Dot into the region of its first differing neighbour, finding that
// region's dot through `find`.
void AbsorbWith(PDot Dot, TWordMap &Labels, const dotindex::Table &find);
// The words of the rectangles the removals scanned since the last detection
// started: its own removals and those of the removal of small dots after it.
int64_t AbsorbScannedWords();
} // namespace dotdetail
