// The forms in which a design file stores values. Everything is made of little-endian 16-bit words.
//
// Each form is a type without padding or alignment, so that an element's layout can be written as a struct, and each
// converts from and to the value that it holds. Plain words and little-endian longs are the kit's ul16, il16 and so on.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <span>
#include <string>
#include <string_view>

#include "datafmt/vax_double.h"
#include "kez/elements/range.h"
#include "tools/bytes.h"

namespace qrx::kez {

inline constexpr u32 kWordSize = 2;

// A long has its high word first, and a double is a VAX D-float.
using DgnLong = im32;
using DgnDouble = VaxDouble;

// A range value is a long with its top bit flipped, so that the stored values sort as the coordinates do.
class DgnRangeValue {
public:
    constexpr DgnRangeValue() = default;
    constexpr DgnRangeValue(i32 coordinate) : flipped_(coordinate ^ kMinCoordinate) {}
    constexpr i32 get() const { return flipped_ ^ kMinCoordinate; }
    constexpr operator i32() const { return get(); }

private:
    DgnLong flipped_;
};

// A mask of levels is stored rotated right by one bit: the bit of level 1 comes first, that of level 0 last.
class DgnMask64 {
public:
    constexpr DgnMask64() = default;
    constexpr DgnMask64(u64 mask) : rotated_(std::rotr(mask, 1)) {}
    constexpr u64 get() const { return std::rotl(rotated_.get(), 1); }
    constexpr operator u64() const { return get(); }

private:
    ul64 rotated_;
};

// The record at the start of the bytes, with zeros for what they lack.
template <DiskRecord Record>
Record dgnWord_readPadded(ByteView bytes) {
    Record record{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), sizeof record), writableBytesOf(record).begin());
    return record;
}

// An angle is a long that counts these.
inline constexpr double kAngleUnitsPerDegree = 360000.0;
constexpr double dgnWord_getAngle(DgnLong stored) { return stored / kAngleUnitsPerDegree; }

// ---- Points and ranges ----

using DgnPoint2d = std::array<DgnLong, 2>;
using DgnPoint3d = std::array<DgnLong, 3>;
using DgnDoublePoint2d = std::array<DgnDouble, 2>;
using DgnDoublePoint3d = std::array<DgnDouble, 3>;
using DgnQuaternion = std::array<DgnLong, 4>;

class DgnRange {
public:
    constexpr DgnRange() = default;
    constexpr DgnRange(const Range& range)
        : low_{range.low[kX], range.low[kY], range.low[kZ]}, high_{range.high[kX], range.high[kY], range.high[kZ]} {}
    constexpr operator Range() const { return {{low_[kX], low_[kY], low_[kZ]}, {high_[kX], high_[kY], high_[kZ]}}; }

private:
    std::array<DgnRangeValue, kAxisCount> low_;
    std::array<DgnRangeValue, kAxisCount> high_;
};

// The box round the points that are no gaps; empty when there is none. In two dimensions z is that of `depth`.
Range dgnWord_rangeOfPoints2d(std::span<const DgnPoint2d> points, const Range& depth);
Range dgnWord_rangeOfPoints3d(std::span<const DgnPoint3d> points);

// Widens the range by a point that is no gap.
void dgnWord_extendRange3d(Range& range, const Point& point);

// ---- Names ----

template <size_t WordCount>
using Rad50Text = std::array<ul16, WordCount>;

// Without trailing blanks.
std::string dgnWord_getRad50Text(std::span<const ul16> words);

// A text that is too long for the words is cut.
void dgnWord_putRad50Text(std::span<ul16> words, std::string_view text);

struct DgnFileSpec {
    Rad50Text<3> name;
    Rad50Text<1> extension;
    u8 group;
    u8 member;
    Rad50Text<1> device;
};
static_assert(sizeof(DgnFileSpec) == 12);

// "SYS:[1,2]ABC.DGN"; empty when the first word is 0.
std::string dgnWord_getFileSpec(const DgnFileSpec& spec);

}  // namespace qrx::kez
