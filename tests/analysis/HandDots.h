// Dots laid out by hand for the inner-dot searches: the test writes their
// words into LabelMap itself and owns the dots; the inner-dot lists a search
// hangs on them go with them.
#pragma once
#include "Analyze_Model.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace testimg {

class HandDots {
public:
    HandDots() = default;
    HandDots(const HandDots &) = delete;
    HandDots &operator=(const HandDots &) = delete;
    ~HandDots()
    {
        for (const auto &d : dots_)
            DisposeSDotList(d->InnerDots);
    }
    // A dot with the next number (2, 3, ...) and rectangle r, at the list's end.
    PDot Add(TRect r)
    {
        auto d = std::make_unique<TDot>();
        d->ID = static_cast<uint16_t>(2 + dots_.size());
        d->Outrect = r;
        (tail_ ? tail_->next : head_) = d.get();
        tail_ = d.get();
        dots_.push_back(std::move(d));
        return tail_;
    }
    PDot Head() const { return head_; }
    size_t Size() const { return dots_.size(); }
    // The dot numbered n (2 or more).
    TDot &Numbered(size_t n) { return *dots_[n - 2]; }

private:
    std::vector<std::unique_ptr<TDot>> dots_;
    PDot head_ = nullptr, tail_ = nullptr;
};

// Each dot's inner-dot list as the numbers of its entries (-1 for none), in
// the list's order: what two searches must agree on.
using InnerLists = std::vector<std::vector<int>>;
inline InnerLists InnerListsOf(PDot list)
{
    InnerLists lists;
    for (PDot d = list; d; d = d->next) {
        lists.emplace_back();
        for (PSDotList e = d->InnerDots; e; e = e->next)
            lists.back().push_back(e->aDot ? e->aDot->ID : -1);
    }
    return lists;
}

// Drops every dot's inner-dot list and search mark, for a search afresh.
inline void ForgetInnerDots(PDot list)
{
    for (PDot d = list; d; d = d->next) {
        DisposeSDotList(d->InnerDots);
        d->InnerDots = nullptr;
        d->IDSearch = false;
    }
}

} // namespace testimg
