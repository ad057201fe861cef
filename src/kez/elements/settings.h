// The four blocks of settings that travel with every command. Each starts with the editor's defaults.
#pragma once

#include <array>

#include "kez/elements/dgn_messages.h"
#include "kez/elements/element_format.h"
#include "kez/elements/value_spec.h"
#include "kez/support/bit_vec.h"
#include "kez/support/wide_text.h"
#include "tools/flags.h"

namespace qrx::kez {

using TypeSet = BitVec<kTypeCount>;
using LevelSet = BitVec<kLevelCount>;
using ByteSet = BitVec<256>;  // colours, fonts
using SmallSet = BitVec<32>;  // classes, styles, weights, nest depths

// ---- Display ----

enum class Qualifier : u32 {
    // Each qualifier is a single bit, so a set of them combines in one 32-bit word. A new one
    // needs a bit that none here uses: 0x2000 is followed directly by 0x1000000, so the bits from
    // 0x4000 to 0x800000 are free.
    Position = 0x1,
    StoredRange = 0x2,
    GraphicGroup = 0x4,
    AttributeIndex = 0x8,
    Properties = 0x10,
    Symbology = 0x20,
    NumberOf = 0x40,
    PointData = 0x80,
    Orientation = 0x100,
    ScaleSize = 0x200,
    Parameters = 0x400,
    Text = 0x800,
    UnformattedText = 0x1000,
    Attributes = 0x2000,
    BinaryDump = 0x1000000,
    WorkingUnits = 0x2000000,
    GlobalOrigin = 0x4000000,
};
using Qualifiers = Flags<Qualifier>;

// The six lowest bits, 0x1 to 0x20, which together make 0x3F.
inline constexpr Qualifiers kCommonQualifiers{Qualifier::Position,     Qualifier::StoredRange,
                                              Qualifier::GraphicGroup, Qualifier::AttributeIndex,
                                              Qualifier::Properties,   Qualifier::Symbology};
// The next six bits, 0x40 to 0x800, which together make 0xFC0, so this set shares no bit with
// kCommonQualifiers.
inline constexpr Qualifiers kDataQualifiers{Qualifier::NumberOf,  Qualifier::PointData,  Qualifier::Orientation,
                                            Qualifier::ScaleSize, Qualifier::Parameters, Qualifier::Text};
// 0x3F, 0xFC0 and 0x2000 make 0x2FFF. Full does not mean every qualifier: UnformattedText,
// BinaryDump, WorkingUnits and GlobalOrigin stay out and have to be asked for by themselves.
inline constexpr Qualifiers kFullQualifiers = kCommonQualifiers | kDataQualifiers | Qualifier::Attributes;

// Unset shows words as Hex does.
enum class Radix { Unset = 0, Hex = 1, Octal = 2, Decimal = 3, SignedDecimal = 4, Ascii = 5, Rad50 = 6 };

enum class TextOrder { Normal = 0, Swapped = 1 };

struct DisplaySettings {
    Qualifiers qualifiers;
    Radix radix = Radix::Unset;
    TextOrder textOrder = TextOrder::Normal;

    constexpr bool shows(Qualifier qualifier) const { return qualifiers.has(qualifier); }
};

// ---- Search ----

enum class Criterion : u32 {
    // One bit each, as they are combined in SearchCriteria::mask. The values are not consecutive:
    // 0x10 and 0x8000 belong to no criterion.
    Nest = 0x1,
    Status = 0x2,
    Type = 0x4,
    Level = 0x8,
    Group = 0x20,
    Class = 0x40,
    Properties = 0x80,
    Style = 0x100,
    Weight = 0x200,
    Colour = 0x400,
    Element = 0x800,
    AttributeLinkage = 0x1000,
    Linkage = 0x2000,
    ExpandComplex = 0x4000,
    CellName = 0x10000,
    Font = 0x20000,
    Characters = 0x40000,
    CaseSensitive = 0x2000000,
    Grep = 0x4000000,
};
using Criteria = Flags<Criterion>;

// The criteria that say how to search, and test nothing themselves.
inline constexpr Criteria kSearchModes{Criterion::ExpandComplex, Criterion::CaseSensitive, Criterion::Grep};

// All false on its own; SearchCriteria gives it other starting values.
struct StatusSet {
    bool active = false;
    bool deleted = false;
    bool simple = false;
    bool complex = false;
};

struct PropertyMasks {
    u16 set = 0;
    u16 clear = 0;
};

// The mask says which of the other members count.
struct SearchCriteria {
    // At the start only the status is asked for, so the other sets and values below have no say
    // until their criterion is added to the mask. Filling a set without adding its bit changes
    // nothing in admits().
    Criteria mask{Criterion::Status};
    SmallSet nests;
    // Of the four, only deleted starts out off. Designated initializers must follow the order in
    // which StatusSet declares its members.
    StatusSet status{.active = true, .deleted = false, .simple = true, .complex = true};
    LevelSet levels;
    TypeSet types;
    u32 groupLow = 0;
    u32 groupHigh = 0;  // 0: the low group alone
    SmallSet classes;
    PropertyMasks properties;
    SmallSet styles;
    SmallSet weights;
    ByteSet colours;
    ValueSpec elementValue;
    ValueSpec linkageValue;
    ByteSet fonts;
    WideText cellName;
    WideText characters;

    constexpr bool asks(Criterion criterion) const { return mask.has(criterion); }

    // The criterion is not asked for, or the value is in its set. A negative value is in none.
    constexpr bool admits(Criterion criterion, ConstBitWords set, int value) const {
        // An unasked criterion admits any value, and the set is not looked at. The cast turns -1
        // into the largest size_t, so the answer for a negative value rests on bitVec_test finding
        // no bit at an index past the end of the set.
        return !asks(criterion) || bitVec_test(set, static_cast<size_t>(value));
    }
};

// ---- Verify ----

// The thresholds are verdict categories, ALL or NONE.
struct VerifySettings {
    bool honoursSearch = false;
    bool checksLevels = false;
    bool checksTypes = false;
    CondValue summary = kDgn<"USER">;
    CondValue report = kDgn<"USER">;
    CondValue trap = kDgn<"USER">;
    // Separate from the levels and types of SearchCriteria, so the two can differ within one
    // command.
    LevelSet levels;
    TypeSet types;
};

// ---- Repair ----

// The problems for which an action can be chosen, named as their messages are.
enum class RepairKeyword : u8 {
    // The values are indices into RepairActions::actions_. 17 belongs to no keyword, so that slot
    // of the array exists but no keyword reaches it.
    Alnklen = 0,
    Alnkovf = 1,
    Attrflag = 2,
    Attrsiz = 3,
    Attrpad = 4,
    Cbitnest = 5,
    Cbitunst = 6,
    Celddup = 7,
    Celdnfnd = 8,
    Celdvoid = 9,
    Clsbad = 10,
    Datazero = 11,
    Edelcmpx = 12,
    Elvldsp0 = 13,
    Erngbad = 14,
    Etypdim = 15,
    Etypftyp = 16,
    Ggrphigh = 18,
    Nodehigh = 19,
    Proplock = 20,
    Rlvlset = 21,
    Txtzero = 22,
    Vertmin = 23,
};

// Ignore has to stay 0, because RepairActions zero-initialises its array and relies on that to
// mean Ignore.
enum class RepairAction : u8 { Ignore = 0, Assign = 1, Delete = 2, Remove = 3, Undelete = 4, Add = 5, Pad = 6 };

class RepairActions {
public:
    // Starts from Ignore everywhere, then sets eight keywords to Assign and Celdvoid to Delete;
    // the remaining fourteen stay at Ignore.
    constexpr RepairActions() {
        using enum RepairKeyword;
        for (const RepairKeyword keyword :
             {Cbitnest, Cbitunst, Clsbad, Elvldsp0, Erngbad, Ggrphigh, Nodehigh, Rlvlset}) {
            (*this)[keyword] = RepairAction::Assign;
        }
        (*this)[Celdvoid] = RepairAction::Delete;
    }

    // The keyword is used as an index without a range check, so it must be one of the enumerators.
    // This overload returns a reference, through which the constructor writes; the const one
    // returns a copy.
    constexpr RepairAction& operator[](RepairKeyword keyword) { return actions_[static_cast<size_t>(keyword)]; }
    constexpr RepairAction operator[](RepairKeyword keyword) const { return actions_[static_cast<size_t>(keyword)]; }

    constexpr bool assigns(RepairKeyword keyword) const { return (*this)[keyword] == RepairAction::Assign; }

    // Delete or remove.
    constexpr bool discards(RepairKeyword keyword) const {
        // Add, Pad and Undelete answer false both here and in assigns(), so a caller that handles
        // them must compare the action itself.
        return (*this)[keyword] == RepairAction::Delete || (*this)[keyword] == RepairAction::Remove;
    }

private:
    // Sized by the highest keyword: Vertmin is 23, which gives 24 slots. A keyword added after
    // Vertmin must take its place here, or its index would lie past the end.
    std::array<RepairAction, static_cast<size_t>(RepairKeyword::Vertmin) + 1> actions_{};
};

}  // namespace qrx::kez
