// Attribute linkages: the records that follow an element's data. A user linkage gives its own length and is told by its
// user ID; any other is a TORB linkage of four words.
#pragma once

#include <span>

#include "kez/elements/element_context.h"
#include "kez/elements/settings.h"
#include "kez/elements/verdict.h"

namespace qrx::kez {

// The size of a TORB linkage, and a divisor of the size of every other.
inline constexpr u32 kLinkageUnit = 8;

struct LinkageHeader {
    static constexpr u8 kClassMask = 0x0F;
    static constexpr u8 kUserBit = 0x10;
    static constexpr u8 kOtherProperties = 0xE0;

    u8 wordsToFollow;  // TORB: the type
    u8 classAndProperties;
    ul16 userId;  // TORB: the entity

    constexpr bool isUser() const { return (classAndProperties & kUserBit) != 0; }
    constexpr u32 size() const { return isUser() ? (wordsToFollow + 1u) * kWordSize : kLinkageUnit; }
};

struct NameLinkage {
    static constexpr u16 kUserId = 22;

    LinkageHeader header;
    Rad50Text<2> name;
};

struct LineStyleLinkage {
    static constexpr u16 kUserId = 31225;

    LinkageHeader header;
    il32 style;
};

struct TagLinkage {
    static constexpr u16 kUserId = 32047;

    LinkageHeader header;
    il32 tag;
};

// The element's bytes from its attribute offset on, or from its data size when its index to attributes is 0.
std::span<const u8> linkage_attributeArea(const ElementContext& element);

// The first user linkage with that ID that has at least four words and lies wholly in the element; else empty.
std::span<const u8> linkage_findByUserId(const ElementContext& element, u16 userId);

// The same as one of the records above; null when there is none.
template <DiskRecord Linkage>
const Linkage* linkage_find(const ElementContext& element) {
    static_assert(sizeof(Linkage) <= kLinkageUnit);
    return reinterpret_cast<const Linkage*>(linkage_findByUserId(element, Linkage::kUserId).data());
}

// The bytes are one or more linkages of sound lengths, and nothing else.
bool linkage_areWhole(std::span<const u8> area);

VerifyVerdict linkage_verify(std::span<const u8> area);
void linkage_printAll(std::span<const u8> area, Radix radix);

}  // namespace qrx::kez
