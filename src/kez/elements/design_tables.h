// What a design file says about itself: the values of its header, and the tables that are filled as it is read.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "kez/elements/range.h"

namespace qrx::kez {

// The value of both counters in a file that keeps none; no stored number reaches it.
inline constexpr u32 kNoCounter = 99999;

struct FileHeaderValues {
    bool is3d = false;
    bool isCellLibrary = false;
    u32 subUnitsPerMaster = 0;
    u32 unitsPerSubUnit = 0;
    ExactPoint globalOrigin{};
    u32 grafic = kNoCounter;     // the next free graphic group
    u32 canode = kNoCounter;     // the next free text node number
    bool headerChanged = false;  // a repair has raised a counter, and the first element does not have it yet
};

// The name of a cell, held without an allocation. It ends at its first NUL or after 16 characters.
class CellName {
public:
    CellName() = default;
    explicit CellName(std::string_view text);

    std::string_view text() const { return {chars_.data(), length_}; }
    bool empty() const { return length_ == 0; }

    // Letter case is ignored.
    std::weak_ordering operator<=>(const CellName& other) const;
    bool operator==(const CellName& other) const { return std::is_eq(*this <=> other); }

private:
    std::array<char, 16> chars_{};
    u8 length_ = 0;
};

struct CellRecord {
    CellName name;
    u32 offset = 0;  // of the definition in the file; unlike its number, this outlasts the deletion of other elements
    u64 levelMask = 0;
    u16 classMask = 0;
};

// All active cell definitions, duplicates included, so that the second of a name takes over when the first goes.
class CellTable {
public:
    // Does nothing when the definition at that offset is known.
    void add(const CellRecord& record);

    // The first definition of the name in the file; null when there is none.
    const CellRecord* find(const CellName& name) const;

    // Forgets the definitions from one offset up to, but without, another.
    void forget(u32 from, u32 to);

private:
    std::map<u32, CellRecord> byOffset_;
    std::set<std::pair<CellName, u32>> byName_;
};

// The name of a level or of a group of levels.
struct LevelName {
    i32 group = 0;  // the one it belongs to
    std::string name;
};

struct ReferenceRecord {
    u32 elementNumber = 0;  // when it was first read
    std::string name;
};

// The first entry of a number wins: add with try_emplace.
struct DesignTables {
    CellTable cells;
    std::map<i32, LevelName> levelNames;
    std::map<i32, LevelName> groupNames;
    std::map<i32, ReferenceRecord> references;  // by attachment number
};

}  // namespace qrx::kez
