// What a design file says about itself: the values of its header, and the tables that are filled as it is read.
#pragma once

#include <map>
#include <string>

#include "kez/elements/cell_table.h"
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
    bool holdsCounters = false;  // the first element is long enough to take new ones
    bool headerChanged = false;  // a repair has raised a counter, and the first element does not have it yet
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
