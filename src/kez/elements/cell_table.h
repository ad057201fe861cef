// The cell definitions of a design file, by name.
//
// A library consists of little else, so a definition costs hardly more than its record: the records lie in one pool,
// and two sorted lists of their places in it serve the search by name and that by offset.
#pragma once

#include <array>
#include <compare>
#include <deque>
#include <span>
#include <string_view>

#include "kez/elements/sorted_slots.h"
#include "tools/bytes.h"

namespace qrx::kez {

// The name of a cell, held without an allocation. It ends at its first NUL or after 16 characters.
class CellName {
public:
    CellName() = default;
    explicit CellName(std::string_view text);

    std::string_view text() const;
    bool empty() const { return chars_.front() == '\0'; }

    // Letter case is ignored.
    std::weak_ordering operator<=>(const CellName& other) const;
    bool operator==(const CellName& other) const { return std::is_eq(*this <=> other); }

private:
    std::array<char, 16> chars_{};  // NULs fill it up
};

// A cell's name as its element holds it, as two words of RAD50 or as 16 characters, taken without decoding it: making a
// header current keeps its name, which is seldom wanted.
class PackedCellName {
public:
    PackedCellName() = default;  // no name
    explicit PackedCellName(std::span<const ul16, 2> rad50);
    explicit PackedCellName(std::span<const char, 16> text);

    CellName unpack() const;

private:
    enum class Coding : u8 { None, Rad50, Text };

    Coding coding_ = Coding::None;
    std::array<u8, 16> bytes_{};
};

struct CellRecord {
    CellName name;
    u64 levelMask = 0;
    u16 classMask = 0;
    u32 offset = 0;  // of the definition in the file; unlike its number, this outlasts the deletion of other elements
};

// All active cell definitions, duplicates included, so that the second of a name takes over when the first goes.
class CellTable {
public:
    // Does nothing when the definition at that offset is known.
    void add(const CellRecord& record);

    // The first definition of the name in the file; null when there is none. It lasts until the next change.
    const CellRecord* find(const CellName& name) const;

    // Forgets the definitions from one offset up to, but without, another.
    void forget(u32 from, u32 to);

    // Gives each definition from an offset on the offset that `moved` answers for its own, asked in ascending order.
    // The answers must keep the order of the definitions.
    template <typename Moved>
    void move(u32 from, Moved moved) {
        byOffset_.forEachFrom(placeByOffset(from), [&](u32 slot) {
            CellRecord& record = records_[slot];
            record.offset = moved(record.offset);
        });
    }

private:
    SortedSlots::Place placeByOffset(u32 offset) const;
    SortedSlots::Place placeByName(const CellName& name, u32 offset) const;

    std::deque<CellRecord> records_;
    std::deque<u32> freeSlots_;
    SortedSlots byOffset_;
    SortedSlots byName_;  // and among those of one name, by offset
};

}  // namespace qrx::kez
