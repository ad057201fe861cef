#include "kez/elements/sorted_slots.h"

namespace qrx::kez {
namespace {

// A run of this length is split in two.
constexpr size_t kFullRun = 1024;

template <typename Items>
auto iteratorAt(Items& items, size_t index) {
    return items.begin() + static_cast<std::ptrdiff_t>(index);
}

}  // namespace

std::optional<u32> SortedSlots::at(Place place) const {
    if (runs_.empty() || place.index == runs_[place.run].size()) return std::nullopt;
    return runs_[place.run][place.index];
}

void SortedSlots::insert(Place place, u32 slot) {
    if (runs_.empty()) runs_.emplace_back();
    Run& run = runs_[place.run];
    run.insert(iteratorAt(run, place.index), slot);
    if (run.size() < kFullRun) return;

    Run secondHalf(iteratorAt(run, kFullRun / 2), run.end());
    run.resize(kFullRun / 2);
    run.shrink_to_fit();
    runs_.insert(iteratorAt(runs_, place.run + 1), std::move(secondHalf));
}

void SortedSlots::erase(Place place) {
    Run& run = runs_[place.run];
    run.erase(iteratorAt(run, place.index));
    if (run.empty()) runs_.erase(iteratorAt(runs_, place.run));
}

}  // namespace qrx::kez
