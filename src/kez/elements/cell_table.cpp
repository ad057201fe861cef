/*
 * Keeps cell definitions in a pool of records, with two sorted lists of slot numbers that order
 * them by file offset and by name. Adding and forgetting must change both lists together, and each
 * place is found by binary search through the records that the slots refer to. A freed slot is
 * used again before the pool grows.
 */
#include "kez/elements/cell_table.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "kez/elements/dgn_word.h"
#include "tools/str_util.h"

namespace qrx::kez {

// The array is already filled with NULs, so a shorter name needs no terminator written; a longer
// one is cut at 16 characters.
CellName::CellName(std::string_view text) { text.substr(0, text.find('\0')).copy(chars_.data(), chars_.size()); }

// With all 16 characters in use there is no NUL, and the search ends at the end of the array.
std::string_view CellName::text() const { return {chars_.begin(), std::ranges::find(chars_, '\0')}; }

// The order is weak because "ABC" and "abc" are equivalent without being identical.
std::weak_ordering CellName::operator<=>(const CellName& other) const {
    return strUtil_compareNoCase(text(), other.text()) <=> 0;
}

PackedCellName::PackedCellName(std::span<const ul16, 2> rad50) : coding_(Coding::Rad50) {
    std::memcpy(bytes_.data(), rad50.data(), rad50.size_bytes());
}

PackedCellName::PackedCellName(std::span<const char, 16> text) : coding_(Coding::Text) {
    std::memcpy(bytes_.data(), text.data(), text.size_bytes());
}

CellName PackedCellName::unpack() const {
    switch (coding_) {
    case Coding::Rad50: {
        // The words are copied out because the byte array need not be aligned for them.
        std::array<ul16, 2> words;
        std::memcpy(words.data(), bytes_.data(), sizeof(words));
        return CellName(dgnWord_getRad50Text(words));
    }
    case Coding::Text: return CellName({reinterpret_cast<const char*>(bytes_.data()), bytes_.size()});
    case Coding::None: break;
    }
    return {};
}

// The first place whose offset is not below the given one: among 10, 20 and 30, both 15 and 20
// lead to the place of 20.
SortedSlots::Place CellTable::placeByOffset(u32 offset) const {
    return byOffset_.partitionPoint([&](u32 slot) { return records_[slot].offset < offset; });
}

SortedSlots::Place CellTable::placeByName(const CellName& name, u32 offset) const {
    return byName_.partitionPoint(
        [&](u32 slot) { return std::tie(records_[slot].name, records_[slot].offset) < std::tie(name, offset); });
}

void CellTable::add(const CellRecord& record) {
    const SortedSlots::Place place = placeByOffset(record.offset);
    if (const std::optional<u32> next = byOffset_.at(place); next && records_[*next].offset == record.offset) return;

    if (freeSlots_.empty()) {
        freeSlots_.push_back(static_cast<u32>(records_.size()));
        records_.emplace_back();
    }
    const u32 slot = freeSlots_.back();
    freeSlots_.pop_back();
    records_[slot] = record;
    byOffset_.insert(place, slot);
    byName_.insert(placeByName(record.name, record.offset), slot);
}

const CellRecord* CellTable::find(const CellName& name) const {
    // Offset 0 sorts before any other of that name, so this is its earliest definition or, if
    // there is none, the next name; hence the comparison below.
    const std::optional<u32> first = byName_.at(placeByName(name, 0));
    return first && records_[*first].name == name ? &records_[*first] : nullptr;
}

void CellTable::forget(u32 from, u32 to) {
    while (!byOffset_.empty()) {
        // Looked up anew on each pass, since the erasure moves the next definition to this place.
        const SortedSlots::Place place = placeByOffset(from);
        const std::optional<u32> slot = byOffset_.at(place);
        if (!slot || records_[*slot].offset >= to) return;

        byOffset_.erase(place);
        // The record must still hold its name and offset here, as they lead to its place in the
        // list by name.
        byName_.erase(placeByName(records_[*slot].name, records_[*slot].offset));
        freeSlots_.push_back(*slot);
    }
}

}  // namespace qrx::kez
