// The tools' sort.
#pragma once

#include <algorithm>

namespace qrx {

// O(n log n) on any input. Equal elements keep their order, so that no output depends on a library's choice of pivots.
template <typename Range, typename Less>
void sort_quick(Range&& elements, Less less) {
    std::stable_sort(elements.begin(), elements.end(), less);
}

}  // namespace qrx
