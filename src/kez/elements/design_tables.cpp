/*
 * Compares cell names without regard to case, and keeps cell records by offset with a second index
 * by name. Both must change together, as add and forget do, since find looks up in the first the
 * offset that the second gives it.
 */
#include "kez/elements/design_tables.h"

#include "tools/str_util.h"

namespace qrx::kez {

CellName::CellName(std::string_view text) {
    length_ = static_cast<u8>(text.substr(0, text.find('\0')).copy(chars_.data(), chars_.size()));
}

std::weak_ordering CellName::operator<=>(const CellName& other) const {
    return strUtil_compareNoCase(text(), other.text()) <=> 0;
}

void CellTable::add(const CellRecord& record) {
    if (byOffset_.try_emplace(record.offset, record).second) byName_.emplace(record.name, record.offset);
}

const CellRecord* CellTable::find(const CellName& name) const {
    // Offset 0 sorts before any other, so this finds the earliest definition of the name.
    const auto first = byName_.lower_bound({name, 0});
    return first != byName_.end() && first->first == name ? &byOffset_.at(first->second) : nullptr;
}

void CellTable::forget(u32 from, u32 to) {
    for (auto at = byOffset_.lower_bound(from); at != byOffset_.end() && at->first < to; at = byOffset_.erase(at)) {
        byName_.erase({at->second.name, at->first});
    }
}

}  // namespace qrx::kez
