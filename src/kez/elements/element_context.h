// One element of an open design file, as every class operation receives it: its place, its class, the complex elements
// round it, and a copy of its bytes.
//
// Because it is a copy, nothing can be read or written outside the element, whatever its counts and offsets claim:
// bytes that it lacks read as zeros and cannot be stored. A change reaches the file with designFile_writeCurrent.
//
//     const auto& node = element.as<TextNode>();
//     if (element.holds(node.font) && node.font == 0 && element.store(node.font, 1)) { ... }
//
// References and spans into a context stay valid as long as it does, and show whichever element it is at.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <type_traits>
#include <utility>

#include "kez/elements/design_tables.h"
#include "kez/elements/element_format.h"
#include "kez/support/cond_value.h"

namespace qrx::kez {

struct DesignFile;
class EHdr;
class SizePlan;
class SizeChanges;

// An element class is an object of EHdr or of a class below it.
using ElemClass = EHdr;

// Deeper complex elements are read as plain components of the sixteenth.
inline constexpr size_t kMaxNestEntries = 16;

// The greatest depth that is shown and searched for.
inline constexpr u32 kMaxNestDepth = 15;

// A complex element that encloses the one at hand.
struct NestEntry {
    int type = 0;
    u32 number = 0;
    u32 offset = 0;
    u32 extent = 0;  // of header and components, in bytes
    Range range;
    PackedCellName name;

    u32 end() const { return offset + extent; }
};

// The plan of the changes of size that a context's writes join, while a command gathers them (SizeChanges). It belongs
// to the context, not to the element that the context holds: a copy joins none, and a context given another element
// keeps it.
class JoinedPlan {
public:
    JoinedPlan() = default;
    JoinedPlan(const JoinedPlan&) {}
    JoinedPlan& operator=(const JoinedPlan&) { return *this; }

    SizePlan* plan = nullptr;
};

// Names an element while others before it are deleted, undeleted, resized or removed.
struct ElementMark {
    u32 bytesToFileEnd = 0;

    // A later element has the greater mark.
    auto operator<=>(const ElementMark& other) const { return other.bytesToFileEnd <=> bytesToFileEnd; }
    bool operator==(const ElementMark&) const = default;
};

class ElementContext {
public:
    // At no element yet: number 0, and no bytes.
    explicit ElementContext(DesignFile& file);

    // ---- The file ----

    DesignFile& file() const { return *file_; }
    const FileHeaderValues& fileHeader() const { return *fileHeader_; }
    bool is3d() const { return fileHeader_->is3d; }
    bool inCellLibrary() const { return fileHeader_->isCellLibrary; }
    size_t axisCount() const { return is3d() ? kAxisCount : kPlaneAxisCount; }

    // ---- The place ----

    u32 number() const { return number_; }
    u32 offset() const { return offset_; }
    u32 end() const { return offset_ + size(); }
    ElementMark mark() const;
    u32 storedSize() const { return storedSize_; }      // whatever has been done to the copy
    u32 storedExtent() const { return storedExtent_; }  // likewise
    u32 storedEnd() const { return offset_ + storedSize_; }
    const ElemClass& elemClass() const { return *class_; }

    // The plan that the writes of this context join; null when they change the file at once.
    SizePlan* joinedPlan() const { return joined_.plan; }

    // The complex elements round this one, the outermost first.
    std::span<const NestEntry> enclosing() const { return {nest_.data(), nestCount_}; }
    bool isNested() const { return nestCount_ > 0; }
    u32 nestDepth() const { return std::min(nestCount_, kMaxNestDepth); }

    // Null at top level.
    const NestEntry* enclosingHeader() const { return isNested() ? &nest_[nestCount_ - 1] : nullptr; }

    // ---- The first two words. The marker answers as an active, simple element of type -1 and two bytes ----

    bool isEndOfDesign() const { return prefix().identity == kEndOfDesignWord; }
    int type() const {
        return isEndOfDesign() ? kEndOfDesignType : identity(ElementPrefix::kTypeMask) >> ElementPrefix::kTypeShift;
    }
    int level() const { return identity(ElementPrefix::kLevelMask); }
    int rawLevel() const { return identity(ElementPrefix::kLevelMask | ElementPrefix::kReservedBit); }
    bool isDeleted() const { return identity(ElementPrefix::kDeletedBit) != 0; }
    bool isActive() const { return !isDeleted(); }
    bool isComplex() const { return identity(ElementPrefix::kComplexBit) != 0; }
    bool isSimple() const { return !isComplex(); }
    bool isReserved() const { return identity(ElementPrefix::kReservedBit) != 0; }
    u32 wordsToFollow() const { return prefix().wordsToFollow; }
    u32 size() const { return element_size(prefix()); }

    // All setters answer false, and change nothing, when the value does not fit or the element lacks the field. None
    // changes the marker or makes one.
    bool setDeleted() { return setIdentity(ElementPrefix::kDeletedBit, ElementPrefix::kDeletedBit); }
    bool clearDeleted() { return setIdentity(ElementPrefix::kDeletedBit, 0); }
    bool setComplex() { return setIdentity(ElementPrefix::kComplexBit, ElementPrefix::kComplexBit); }
    bool unsetComplex() { return setIdentity(ElementPrefix::kComplexBit, 0); }
    bool clearReserved() { return setIdentity(ElementPrefix::kReservedBit, 0); }
    bool setIdentity(u16 mask, u16 bits);

    // These change the length word alone, and with it which bytes count as the elements that follow.
    bool setWordsToFollow(i64 words) { return store(prefix().wordsToFollow, words); }
    bool setSize(u32 bytes);

    Range getRange() const { return as<ElementHeader>().range; }
    bool setRange(const Range& range) { return store(as<ElementHeader>().range, range); }

    // ---- The bytes ----

    // Fewer than size() for an element beyond the greatest size, and for one that the end of the file cuts off.
    std::span<const u8> bytes() const { return {bytes_.data(), heldSize()}; }

    // What the element has from one offset up to another.
    std::span<const u8> bytes(size_t from, size_t to) const { return array<u8>(from, to - std::min(from, to)); }

    // The same to change in place. Empty for the marker.
    std::span<u8> writableBytes(size_t from, size_t to);

    template <DiskRecord Record>
    const Record& as() const {
        static_assert(sizeof(Record) <= kMaxElementSize);
        return *reinterpret_cast<const Record*>(bytes_.data());
    }

    // A copy of the record at an offset.
    template <DiskRecord Record>
    Record read(size_t offset) const {
        return dgnWord_readPadded<Record>(array<u8>(offset, sizeof(Record)));
    }

    // As many of `count` items from the offset as the element holds whole.
    template <DiskRecord Item>
    std::span<const Item> array(size_t offset, size_t count) const {
        const size_t held = heldSize();
        const size_t start = std::min(offset, held);
        return {reinterpret_cast<const Item*>(bytes_.data() + start), std::min(count, (held - start) / sizeof(Item))};
    }

    // The next four take a field of a record that as() or array() gave.

    template <DiskRecord Field>
    size_t offsetOf(const Field& field) const {
        return static_cast<size_t>(reinterpret_cast<const u8*>(&field) - bytes_.data());
    }

    // The element has at least the field's first byte.
    template <DiskRecord Field>
    bool reaches(const Field& field) const {
        return offsetOf(field) < heldSize();
    }

    template <DiskRecord Field>
    bool holds(const Field& field) const {
        return !array<Field>(offsetOf(field), 1).empty();
    }

    template <DiskRecord Field, typename Value>
    bool store(const Field& field, const Value& value) {
        if constexpr (std::is_integral_v<Value>) {
            using Number = decltype(valueOf(field));
            return std::in_range<Number>(value) && storeAt<Field>(offsetOf(field), static_cast<Number>(value));
        } else {
            return storeAt<Field>(offsetOf(field), value);
        }
    }

    template <DiskRecord Record>
    bool storeAt(size_t offset, const Record& record) {
        Record* place = MutableByteView(writableBytes(offset, offset + sizeof record)).at<Record>(0);
        if (place) *place = record;
        return place != nullptr;
    }

    // Holds other bytes, as the element is to have them after a change of size. Nothing of the file changes.
    void takeBytes(std::span<const u8> bytes);

    // Reads the element's bytes anew where it stands, and drops the changes that were not written.
    CondValue readAgain();

    // ---- Moving. These go by the file's bytes alone, and leave its index and its current element as they are ----

    // Reads the element at an offset as one at top level. The marker is read, and answers EOD. After any other
    // failure (EOF when the file has no word there) the context is as it was.
    CondValue readAt(u32 offset, u32 number);

    // Goes on to the next element in the same way, behind this one as the file has it. On the marker it answers EOD
    // and stays.
    CondValue step() { return stepTo(storedEnd(), number_ + 1); }

    // Skips ahead to an element whose place is known. No complex element that encloses it may start in between.
    CondValue stepTo(u32 offset, u32 number);

    // How many bytes this element and its components take by its own account; 0 unless it is an active complex header.
    u32 extent() const;

private:
    template <typename Field>
    static auto valueOf(const Field& field) {
        if constexpr (std::is_integral_v<Field>) {
            return field;
        } else {
            return field.get();
        }
    }

    friend CondValue designFile_writeCurrent(ElementContext& element);
    friend class SizeChanges;

    const ElementPrefix& prefix() const { return as<ElementPrefix>(); }
    int identity(u16 mask) const { return isEndOfDesign() ? 0 : prefix().identity & mask; }
    size_t heldSize() const { return std::min(loadedSize_, size()); }

    ByteView map(u32 offset) const;
    CondValue mapFailure(u32 offset) const;
    CondValue load(ByteView mapped, u32 offset, u32 number);
    void pushNest();
    void popNest(u32 offset);

    DesignFile* file_;
    const FileHeaderValues* fileHeader_;
    const ElemClass* class_;
    u32 number_ = 0;
    u32 offset_ = 0;
    u32 storedSize_ = 0;    // size() as the file has it
    u32 storedExtent_ = 0;  // extent() likewise
    u32 loadedSize_ = 0;    // zeros follow in bytes_
    u32 nestCount_ = 0;
    std::array<u8, kMaxElementSize> bytes_{};
    std::array<NestEntry, kMaxNestEntries> nest_{};
    JoinedPlan joined_;
};

}  // namespace qrx::kez
