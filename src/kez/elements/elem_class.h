// The base of all element classes. A class is one stateless object: its descriptor, and its operations as virtual
// functions that take the element. One C++ class may serve many rows of the registry (registry.h).
//
//     EHdr ── NGElem, Appl, Unkn, EOD
//       └─ DHdr ── GElem ── AbsPoint ── CGrp ── CGrpLong
//                                         └─ CGrpCheck ── CNel ── CNelShape
//
// The setters change the context alone, and their caller writes it. The operations of commands (delete, undelete, fix,
// resize, replace, remove) write for themselves, and take the file's current element.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kez/elements/element_context.h"
#include "kez/elements/element_statistics.h"
#include "kez/elements/range_check.h"
#include "kez/elements/settings.h"
#include "kez/elements/verdict.h"

namespace qrx::kez {

class CGrp;

// The element type, but for the types whose level (and class) tell their kinds apart.
using ClassKey = i32;

constexpr ClassKey ehdr_classKey(int type, int level, int elementClass = 0) {
    constexpr int kTypeShift = 16;
    constexpr int kLevelShift = 8;
    return type << kTypeShift | level << kLevelShift | elementClass;
}

// A class with neither dimension is allowed in both.
enum class ClassFlag : u8 {
    In2d = 0x01,
    In3d = 0x02,
    Displayable = 0x20,
    SimpleGraphic = 0x40,
    ComplexHeader = 0x80,
};
using ClassFlags = Flags<ClassFlag>;

enum class Nesting : u8 { Either = 0, Required = 1, Never = 2 };

// A message row, so that the user can replace it, or a fixed text.
class ClassName {
public:
    constexpr ClassName(CondValue row) : row_(row) {}
    constexpr ClassName(const char* text) : text_(text) {}

    std::string_view text() const { return text_.empty() ? msgFac_text(row_) : text_; }

private:
    CondValue row_;
    std::string_view text_;
};

struct ClassDescriptor {
    ClassKey key;
    ClassName name;
    ClassFlags flags;
    Nesting nesting;
    u32 dataSize2d;  // 0 when it varies
    u32 dataSize3d;
};

enum class ModifyField {
    None = 0,
    Class = 1,
    Colour = 2,
    Element = 3,
    Group = 4,
    Level = 5,
    Style = 6,
    Weight = 7,
    XHigh = 8,
    YHigh = 9,
    ZHigh = 10,
    XLow = 11,
    YLow = 12,
    ZLow = 13,
    Properties = 14,
    Font = 15,
    Status = 16,
    Length = 18,
    Characters = 19,
    AttributeLinkage = 22,
};

struct Modification {
    ModifyField field = ModifyField::None;

    // The new value, by the field.
    i32 number = 0;
    ValueSpec value;  // Element, AttributeLinkage
    PropertyMasks properties;
    StatusSet status;
    WideText characters;
};

// The first two words of the element as the change would leave them: its level, its deleted and complex bits and its
// length may change. A store of words is taken as it comes, for it is how they are mended by hand.
ElementPrefix ehdr_prefixAfter(const ElementContext& element, const Modification& change);

// The fields that getField knows, by their two-letter codes.
enum class FieldCode : u32 {
    Size = 0x14C4E,           // LN
    Level = 0x14C56,          // LV
    RawLevel = 0x1524C,       // RL
    Type = 0x15459,           // TY
    WordsToFollow = 0x15746,  // WF
    Complex = 0x15F43,        // _C
    Deleted = 0x15F44,        // _D
    Reserved = 0x15F52,       // _R
};

struct NestingCheck {
    VerifyVerdict verdict;
    bool nested = false;       // what the element's complex bit should say
    bool placeJudged = false;  // whether the element may stand where it does has been checked, and told
};

class EHdr {
public:
    constexpr explicit EHdr(const ClassDescriptor& descriptor) : descriptor_(descriptor) {}
    EHdr(const EHdr&) = delete;
    EHdr& operator=(const EHdr&) = delete;
    virtual ~EHdr() = default;

    // ---- The class itself ----

    ClassKey classKey() const { return descriptor_.key; }
    std::string_view name() const { return descriptor_.name.text(); }
    bool isDisplayable() const { return descriptor_.flags.has(ClassFlag::Displayable); }
    bool isSimpleGraphic() const { return descriptor_.flags.has(ClassFlag::SimpleGraphic); }
    bool isComplexHeader() const { return descriptor_.flags.has(ClassFlag::ComplexHeader); }

    // Null unless isComplexHeader.
    virtual const CGrp* asComplexHeader() const { return nullptr; }

    // ---- Sizes, in bytes from the element's start ----

    // Where the data ends as the element is stored, and where it should end.
    virtual u32 dataEnd(const ElementContext& element) const { return element.size(); }
    virtual u32 dataSize(const ElementContext& element) const;

    // The descriptor's size for the file's dimension.
    u32 fixedDataSize(const ElementContext& element) const {
        return element.is3d() ? descriptor_.dataSize3d : descriptor_.dataSize2d;
    }

    // ---- Ranges ----

    // What the data spans. A class overrides whichever of the two forms it can give, or both.
    virtual Range computeRange(const ElementContext& element) const { return element.getRange(); }
    virtual ExactRange exactRange(const ElementContext& element) const { return range_toExact(computeRange(element)); }

    // What the element spans as it is drawn.
    virtual Range displayRange(const ElementContext& element) const { return computeRange(element); }
    virtual ExactRange exactDisplayRange(const ElementContext& element) const { return exactRange(element); }

    // What the element adds to the range of a header round it.
    virtual Range expectedRange(const ElementContext& element) const { return displayRange(element); }

    // ---- Showing ----

    virtual std::string displayName(const ElementContext& element) const;
    virtual std::string_view levelName(const ElementContext&) const { return {}; }
    virtual void print(const ElementContext& element, const DisplaySettings& settings) const;
    virtual void printData(const ElementContext&, const DisplaySettings&) const {}

    // Print and printData, or every word, with the file's display settings.
    void display(const ElementContext& element) const;
    void dump(const ElementContext& element) const;

    // ---- Searching and counting ----

    // True when the class knows all the criteria that are asked for, and the element meets them.
    bool meets(const ElementContext& element, const SearchCriteria& criteria) const;

    virtual Criteria handledCriteria() const;
    virtual bool match(const ElementContext& element, const SearchCriteria& criteria) const;
    virtual void statistics(const ElementContext& element, ElementStatistics& totals) const;
    static std::optional<i32> getField(const ElementContext& element, FieldCode code);
    virtual i32 tag(const ElementContext&) const { return 0; }
    virtual PackedCellName packedCellName(const ElementContext&) const { return {}; }
    CellName cellName(const ElementContext& element) const { return packedCellName(element).unpack(); }

    // Enters an active element in the file's tables. Called whenever it is read anew or written.
    virtual void index(const ElementContext&, DesignTables&) const {}

    // ---- Checking. All but the quick checks queue a message for each problem ----

    virtual VerifyVerdict verify(const ElementContext& element, const VerifySettings& settings) const;
    virtual NestingCheck checkNesting(const ElementContext& element) const;
    virtual VerifyVerdict checkSize(const ElementContext& element) const;
    virtual RangeCheck checkRange(const ElementContext& element) const { return ehdr_checkRangeTolerant(element); }

    // The least that a displayable element must pass to be read: its length. Prints what it finds.
    VerifyVerdict openVerify(const ElementContext& element) const;

    // Whether the bytes could be an element at all: for finding the way back into a damaged chain.
    virtual VerifyVerdict quickCheck(const ElementContext& element, const VerifySettings& settings) const;
    virtual VerifyVerdict checkSizePlausible(const ElementContext& element) const;

    // ---- Changing. A refusal leaves the element as it was ----

    virtual bool setLevel(ElementContext& element, i32 level) const;

    // True when the element was changed, and is to be written.
    virtual bool modify(ElementContext& element, const Modification& change) const;

    // True when something was repaired; the queue says what.
    virtual bool fix(ElementContext& element, const RepairActions& actions) const;

    // Whether fix takes values from other elements: components, or a definition.
    virtual bool dependsOnOthers(const ElementContext&) const { return false; }

    // For the first element: takes over the counters that repairs have raised.
    virtual void storeCounters(ElementContext&) const {}

    virtual CondValue deleteElement(ElementContext& element) const;
    virtual CondValue undelete(ElementContext& element) const;

    // Cuts the element or fills it up with zeros, unwritten changes included. Size 0 removes it.
    virtual CondValue resize(ElementContext& element, u32 size) const;

    // See designFile_replaceCurrent. No bytes remove the element.
    CondValue replace(ElementContext& element, std::span<const u8> bytes) const;
    CondValue remove(ElementContext& element) const { return replace(element, {}); }

    CondValue write(ElementContext& element) const;

protected:
    // The last step of a fix: writes the element when it was changed, and answers whether it was.
    bool writeIf(bool changed, ElementContext& element) const;

    // Stores the value in the element's bytes from one offset up to another, or signals BADIDX.
    static bool storeValue(ElementContext& element, u32 from, u32 to, const ValueSpec& value);

    // For a change that may give the element another class.
    bool writeAndReload(ElementContext& element) const;

private:
    bool fitsDimension(const ElementContext& element) const;
    bool fixComplexBit(ElementContext& element, const RepairActions& actions) const;
    bool fixRange(ElementContext& element, const RepairActions& actions) const;

    ClassDescriptor descriptor_;
};

}  // namespace qrx::kez
