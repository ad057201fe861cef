#include "kez/elements/value_format.h"

#include <cmath>

#include "kez/support/rad50.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

constexpr size_t kWordsPerLine = 5;
constexpr size_t kIndexedWordsPerLine = 8;
constexpr size_t kFractionsPerLine = 4;

// clang-format off
constexpr std::array kControlNames{
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT", "LF",  "VT",  "FF", "CR", "SO", "SI",
    "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US",
    "SP",
};
// clang-format on
constexpr u8 kDelete = 127;

void printValues(size_t, std::string_view values) { term_output("                     %s", values); }
void printIndexedValues(size_t first, std::string_view values) { term_output("%4d   %s", first + 1, values); }

// Prints a list so many items a line, until the user interrupts.
template <typename Item, typename Format>
void printList(std::span<const Item> items, size_t perLine, void (*printLine)(size_t, std::string_view),
               Format format) {
    for (size_t first = 0; first < items.size() && !term_interrupted(); first += perLine) {
        std::string line;
        for (const Item& item : items.subspan(first, std::min(perLine, items.size() - first))) {
            line += format(item) + "  ";
        }
        printLine(first, line);
    }
}

// "x, y" or "x, y, z". Without working units each value goes through the plain format.
template <typename Coordinate>
std::string coordinatesText(std::span<const Coordinate> point, const std::optional<WorkingUnits>& units,
                            std::string_view plainFormat) {
    std::string text;
    for (size_t axis = 0; axis < point.size(); ++axis) {
        if (axis > 0) text += ", ";
        text += units ? valFmt_coordinate(point[axis] - units->origin[axis], *units)
                      : text_format(plainFormat, point[axis]);
    }
    return text;
}

template <size_t AxisCount>
void printPoints(std::span<const std::array<DgnLong, AxisCount>> points, const std::optional<WorkingUnits>& units) {
    for (const auto& point : points) {
        printValues(0, range_isGap(point) ? coordinatesText<DgnLong>(point, std::nullopt, "--------")
                                          : coordinatesText<DgnLong>(point, units, "%ld"));
    }
}

template <size_t AxisCount>
void printPoints(std::span<const std::array<DgnDouble, AxisCount>> points, const std::optional<WorkingUnits>& units) {
    for (const auto& point : points) printValues(0, coordinatesText<DgnDouble>(point, units, "%.3lf"));
}

// In two dimensions z is shown only when it is not the value that it should be.
std::string cornerText(const ElementContext& element, const Point& corner, i32 usualZ,
                       const DisplaySettings& settings) {
    const std::span<const i32> shown(corner.data(), element.axisCount());
    std::string text = coordinatesText(shown, valFmt_workingUnits(element, settings), "%ld");
    if (!element.is3d() && corner[kZ] != usualZ) text += text_format(", (%ld)", corner[kZ]);
    return text;
}

}  // namespace

std::optional<WorkingUnits> valFmt_workingUnits(const ElementContext& element, const DisplaySettings& settings) {
    const FileHeaderValues& header = element.fileHeader();
    if (!settings.shows(Qualifier::WorkingUnits) || header.subUnitsPerMaster == 0 || header.unitsPerSubUnit == 0) {
        return std::nullopt;
    }
    return WorkingUnits{static_cast<double>(header.subUnitsPerMaster), static_cast<double>(header.unitsPerSubUnit),
                        settings.shows(Qualifier::GlobalOrigin) ? header.globalOrigin : ExactPoint{}};
}

std::string valFmt_coordinate(double value, const WorkingUnits& units) {
    const double unitsPerMaster = units.subUnitsPerMaster * units.unitsPerSubUnit;
    const double master = std::floor(std::abs(value) / unitsPerMaster);
    const double rest = std::abs(value) - master * unitsPerMaster;
    const double sub = std::floor(rest / units.unitsPerSubUnit);
    const double positional = std::floor(rest - sub * units.unitsPerSubUnit);
    return text_format("%s%.0lf:%.0lf:%.0lf", value < 0 ? "-" : "", master, sub, positional);
}

void valFmt_points2d(const ElementContext& element, std::span<const DgnPoint2d> points,
                     const DisplaySettings& settings) {
    printPoints(points, valFmt_workingUnits(element, settings));
}

void valFmt_points3d(const ElementContext& element, std::span<const DgnPoint3d> points,
                     const DisplaySettings& settings) {
    printPoints(points, valFmt_workingUnits(element, settings));
}

void valFmt_doublePoints2d(const ElementContext& element, std::span<const DgnDoublePoint2d> points,
                           const DisplaySettings& settings) {
    printPoints(points, valFmt_workingUnits(element, settings));
}

void valFmt_doublePoints3d(const ElementContext& element, std::span<const DgnDoublePoint3d> points,
                           const DisplaySettings& settings) {
    printPoints(points, valFmt_workingUnits(element, settings));
}

void valFmt_range(const ElementContext& element, const Range& range, const DisplaySettings& settings) {
    term_output("              Range: low  = %s", cornerText(element, range.low, kMinCoordinate, settings));
    term_output("                     high = %s", cornerText(element, range.high, kMaxCoordinate, settings));
}

std::string valFmt_charName(u8 byte) {
    if (byte < kControlNames.size()) return kControlNames[byte];
    if (byte == kDelete) return "del";
    return text_format(byte > kDelete ? "%.3o" : "%c", byte);
}

std::string valFmt_word(u16 word, Radix radix) {
    switch (radix) {
    case Radix::Octal: return text_format("%06o", word);
    case Radix::Decimal: return text_format("%5u", word);
    case Radix::SignedDecimal: return text_format("%6d", static_cast<i16>(word));
    case Radix::Ascii: {
        const auto [low, high] = std::bit_cast<std::array<u8, kWordSize>>(ul16(word));
        return text_format("%-3s %-3s", valFmt_charName(low), valFmt_charName(high));
    }
    case Radix::Rad50: return text_format("'%.3s'", rad50_unpack({&word, 1}));
    default: return text_format("%04x", word);
    }
}

void valFmt_words(std::span<const u8> bytes, Radix radix) {
    printList(ByteView(bytes).records<ul16>(), kWordsPerLine, printValues,
              [radix](u16 word) { return valFmt_word(word, radix); });
}

void valFmt_wordsIndexed(std::span<const u8> bytes, Radix radix) {
    printList(ByteView(bytes).records<ul16>(), kIndexedWordsPerLine, printIndexedValues,
              [radix](u16 word) { return valFmt_word(word, radix); });
}

void valFmt_fractions(std::span<const DgnLong> values) {
    printList(values, kFractionsPerLine, printValues,
              [](i32 value) { return text_format("%-8.6lf", value / double{kMaxCoordinate}); });
}

}  // namespace qrx::kez
