// Points and boxes of the design plane, as the editor computes with them.
#pragma once

#include <algorithm>
#include <array>
#include <limits>

#include "tools/bytes.h"

namespace qrx::kez {

inline constexpr i32 kMinCoordinate = std::numeric_limits<i32>::min();
inline constexpr i32 kMaxCoordinate = std::numeric_limits<i32>::max();

enum Axis : size_t { kX, kY, kZ };
inline constexpr size_t kAxisCount = 3;
inline constexpr size_t kPlaneAxisCount = 2;

using Point = std::array<i32, kAxisCount>;
using ExactPoint = std::array<double, kAxisCount>;

inline constexpr Point kLowestPoint{kMinCoordinate, kMinCoordinate, kMinCoordinate};
inline constexpr Point kHighestPoint{kMaxCoordinate, kMaxCoordinate, kMaxCoordinate};

// In a list of points this one marks a gap.
inline constexpr Point kNoPoint = kLowestPoint;

// For a point of either dimension, stored or not.
template <typename AnyPoint>
constexpr bool range_isGap(const AnyPoint& point) {
    return std::all_of(point.begin(), point.end(), [](i32 coordinate) { return coordinate == kMinCoordinate; });
}

template <typename Corner>
struct BasicRange {
    Corner low{};
    Corner high{};

    constexpr bool operator==(const BasicRange&) const = default;

    constexpr void merge(const BasicRange& other) {
        for (size_t axis = 0; axis < kAxisCount; ++axis) {
            low[axis] = std::min(low[axis], other.low[axis]);
            high[axis] = std::max(high[axis], other.high[axis]);
        }
    }
};

using Range = BasicRange<Point>;
using ExactRange = BasicRange<ExactPoint>;

// Merging a range into the empty one gives that range.
inline constexpr Range kEmptyRange{kHighestPoint, kLowestPoint};
inline constexpr Range kFullRange{kLowestPoint, kHighestPoint};

constexpr ExactRange range_toExact(const Range& range) {
    ExactRange exact;
    for (size_t axis = 0; axis < kAxisCount; ++axis) {
        exact.low[axis] = range.low[axis];
        exact.high[axis] = range.high[axis];
    }
    return exact;
}

// Truncates toward zero. A value off the design plane stops at its edge.
constexpr i32 range_clampCoordinate(double value) {
    return value > kMinCoordinate ? static_cast<i32>(std::min<double>(value, kMaxCoordinate)) : kMinCoordinate;
}

constexpr Range range_clamp(const ExactRange& exact) {
    Range range;
    for (size_t axis = 0; axis < kAxisCount; ++axis) {
        range.low[axis] = range_clampCoordinate(exact.low[axis]);
        range.high[axis] = range_clampCoordinate(exact.high[axis]);
    }
    return range;
}

}  // namespace qrx::kez
