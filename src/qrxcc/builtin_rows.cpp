// Reads builtin_rows.def while this file is compiled: a slip in it stops the build, and a run pays nothing for it.
#include "qrxcc/builtin_rows.h"

#include <algorithm>
#include <array>

#include "tools/numbers.h"

namespace qrx::cc {

namespace {

// The words of the table.

[[maybe_unused]] constexpr u16 kChar = underlying(BuiltinBase::Char);
[[maybe_unused]] constexpr u16 kShort = underlying(BuiltinBase::Short);
[[maybe_unused]] constexpr u16 kLong = underlying(BuiltinBase::Long);
[[maybe_unused]] constexpr u16 kStructure = underlying(BuiltinBase::Structure);
[[maybe_unused]] constexpr u16 kFunctionPointer = underlying(BuiltinBase::FunctionPointer);
[[maybe_unused]] constexpr u16 kVoid = underlying(BuiltinBase::Void);
[[maybe_unused]] constexpr u16 kDouble = underlying(BuiltinBase::Double);
// One pointer level adds 8, so Char with two levels is 1 + 2 * 8 = 17; BuiltinRow gets the base
// back as 17 % 8 = 1 and the levels as 17 >> 3 = 2.
[[maybe_unused]] constexpr u16 kPointer = 1 << BuiltinRow::kBaseBits;

enum class LineKind { Structure, Group, Function, Variables, Variable };

struct Line {
    LineKind kind;
    BuiltinRow row;    // numbered within its group
    u32 rowCount = 0;  // of what the line opens
};

[[maybe_unused]] constexpr Line structure(std::string_view name) { return {LineKind::Structure, {.name = name}}; }
constexpr Line group(u32 number, u32 rows) { return {LineKind::Group, {.number = number}, rows}; }
constexpr Line variables(u32 rows) { return {LineKind::Variables, {}, rows}; }

constexpr Line function(u32 row, std::string_view name, u32 signature, i16 words, u16 type,
                        std::string_view structure = {}) {
    return {LineKind::Function, {row, name, signature, words, type, structure}};
}

constexpr Line variable(u32 number, std::string_view name, i16 elements, u16 type, std::string_view structure = {}) {
    return {LineKind::Variable, {number, name, 0, elements, type, structure}};
}

constexpr Line kLines[] = {
#include "qrxcc/builtin_rows.def"
};

// What the host fixes.

constexpr u32 kGroupCount = 113;
constexpr u32 kFunctionRowCount = 3446;

// Groups must be numbered 0, 1, 2 and so on without a gap. The total adds up the announced counts,
// not the Function lines, so rows without a name count too.
constexpr bool hasAllGroups() {
    u32 groups = 0;
    u32 rows = 0;
    for (const Line& line : kLines) {
        if (line.kind != LineKind::Group) continue;
        if (line.row.number != groups++ || line.rowCount > kBuiltinGroupSize) return false;
        rows += line.rowCount;
    }
    return groups == kGroupCount && rows == kFunctionRowCount;
}

// Numbers may skip but not repeat: a group of 5 rows accepts 0, 2, 4 and refuses a second 2 or a
// 5. A row before any opening line fails as well, since end is still 0.
constexpr bool rowsAscendWithinTheirGroups() {
    u32 next = 0;
    u32 end = 0;
    for (const Line& line : kLines) {
        if (line.kind == LineKind::Group || line.kind == LineKind::Variables) {
            next = 0;
            end = line.rowCount;
        } else if (line.kind != LineKind::Structure) {
            if (line.row.number < next || line.row.number >= end) return false;
            next = line.row.number + 1;
        }
    }
    return true;
}

static_assert(hasAllGroups());
// Together the two checks make the final function numbers ascend across groups, which the binary
// search in builtin_functionRow relies on.
static_assert(rowsAscendWithinTheirGroups());

template <LineKind kind>
constexpr auto rowsOf() {
    // Counted in a pass of its own because the array's size must be a constant.
    constexpr auto kCount = std::count_if(std::begin(kLines), std::end(kLines), [](Line l) { return l.kind == kind; });
    std::array<BuiltinRow, static_cast<size_t>(kCount)> rows{};
    auto next = rows.begin();
    u32 firstNumber = 0;
    for (const Line& line : kLines) {
        // Only a line that opens rows has a count. Row 5 of group 2 gets 2 * 256 + 5 = 517; a
        // Variables line has number 0, so variables keep the numbers they have in the table.
        if (line.rowCount != 0) firstNumber = line.row.number * kBuiltinGroupSize;
        if (line.kind != kind) continue;
        *next = line.row;
        next++->number += firstNumber;
    }
    return rows;
}

constexpr auto kStructures = rowsOf<LineKind::Structure>();
constexpr auto kFunctions = rowsOf<LineKind::Function>();
constexpr auto kVariables = rowsOf<LineKind::Variable>();

}  // namespace

std::span<const BuiltinRow> builtin_structureRows() { return kStructures; }
std::span<const BuiltinRow> builtin_functionRows() { return kFunctions; }
std::span<const BuiltinRow> builtin_variableRows() { return kVariables; }

const BuiltinRow& builtin_functionRow(u32 number) {
    // Searches instead of indexing, because rows without a name and groups of fewer than 256 rows
    // leave gaps in the numbers.
    return *std::partition_point(kFunctions.begin(), kFunctions.end(),
                                 [number](const BuiltinRow& row) { return row.number < number; });
}

}  // namespace qrx::cc
