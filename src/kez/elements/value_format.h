// How coordinates, points, ranges and raw words are shown. Lines go to the terminal's ordinary output.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "kez/elements/element_context.h"
#include "kez/elements/settings.h"

namespace qrx::kez {

struct WorkingUnits {
    double subUnitsPerMaster = 0;
    double unitsPerSubUnit = 0;
    ExactPoint origin{};  // all zeros unless coordinates are shown relative to the global origin
};

// None unless the settings ask for working units and the file has them.
std::optional<WorkingUnits> valFmt_workingUnits(const ElementContext& element, const DisplaySettings& settings);

// A distance, or a coordinate less its origin, as master:sub:positional units.
std::string valFmt_coordinate(double value, const WorkingUnits& units);

// One line for each point.
void valFmt_points2d(const ElementContext& element, std::span<const DgnPoint2d> points,
                     const DisplaySettings& settings);
void valFmt_points3d(const ElementContext& element, std::span<const DgnPoint3d> points,
                     const DisplaySettings& settings);
void valFmt_doublePoints2d(const ElementContext& element, std::span<const DgnDoublePoint2d> points,
                           const DisplaySettings& settings);
void valFmt_doublePoints3d(const ElementContext& element, std::span<const DgnDoublePoint3d> points,
                           const DisplaySettings& settings);

void valFmt_range(const ElementContext& element, const Range& range, const DisplaySettings& settings);

// "NUL", "SP", "A", "del", "200".
std::string valFmt_charName(u8 byte);
std::string valFmt_word(u16 word, Radix radix);

// The whole words of the bytes: five a line, or eight a line behind the index of the first.
void valFmt_words(std::span<const u8> bytes, Radix radix);
void valFmt_wordsIndexed(std::span<const u8> bytes, Radix radix);

// Each value as a fraction of the greatest, four a line.
void valFmt_fractions(std::span<const DgnLong> values);

}  // namespace qrx::kez
