// The slots of a pool in an order that only their owner knows. They are held in short runs, so that a slot costs little
// more than its four bytes, and yet putting one in or taking one out moves no more than one run.
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/integers.h"

namespace qrx::kez {

class SortedSlots {
public:
    // Of a slot, or behind the last one. Any change makes it invalid.
    struct Place {
        size_t run = 0;
        size_t index = 0;
    };

    // The place of the first slot that does not come before what is sought.
    template <typename ComesBefore>
    Place partitionPoint(ComesBefore comesBefore) const {
        if (runs_.empty()) return {};
        const auto run = std::partition_point(runs_.begin(), runs_.end() - 1,
                                              [&](const Run& slots) { return comesBefore(slots.back()); });
        const auto slot = std::ranges::partition_point(*run, comesBefore);
        return {static_cast<size_t>(run - runs_.begin()), static_cast<size_t>(slot - run->begin())};
    }

    bool empty() const { return runs_.empty(); }

    // None behind the last.
    std::optional<u32> at(Place place) const;

    // visit(slot) for each from a place on, in their order.
    template <typename Visit>
    void forEachFrom(Place place, Visit visit) const {
        for (size_t run = place.run, index = place.index; run < runs_.size(); ++run, index = 0) {
            for (; index < runs_[run].size(); ++index) visit(runs_[run][index]);
        }
    }

    void insert(Place place, u32 slot);
    void erase(Place place);

private:
    using Run = std::vector<u32>;

    std::vector<Run> runs_;  // none of them is empty
};

}  // namespace qrx::kez
