/*
 * Walks the attribute bytes behind an element's data, one linkage at a time, to find, check or
 * print them. Each walk loops on takeLinkage, which cuts the next linkage off the front of a view,
 * until that view is empty. A linkage keeps the length its header claims apart from the bytes that
 * are really there, and the checks rest on comparing the two. Printing splits by the user bit:
 * user linkages are looked up in a table that gives a name and a field printer, and the others are
 * shown as null fill or as TORB.
 */
#include "kez/elements/linkage.h"

#include "kez/elements/dhdr.h"
#include "kez/elements/value_format.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

// The occurrence fills the low 24 bits of the packed value and the reuse count the high 8:
// 0x05000012 is occurrence 18, reuse 5.
struct TorbLinkage {
    static constexpr u32 kOccurrenceMask = 0xFFFFFF;
    static constexpr int kReuseShift = 24;

    LinkageHeader header;
    ul32 occurrenceAndReuse;
};

// Four rows of the table of known linkages share this layout. The entity has a field of its own
// here, as the header's user ID tells which database it is.
struct DatabaseLinkage {
    LinkageHeader header;
    ul16 unused;
    ul16 entity;
    il32 key;
    u8 display;
};

// One user ID serves several kinds of extension.
struct ExtensionLinkage {
    static constexpr u16 kUserId = 65;
    static constexpr u8 kFill = 8;
    static constexpr u8 kTextStyle = 18;

    LinkageHeader header;
    u8 unused;
    u8 kind;
};

struct FillLinkage {
    ExtensionLinkage extension;
    ul16 colour;
    ul16 index;
};

struct TextStyleLinkage {
    ExtensionLinkage extension;
    ul16 style;
};

// A field printer shows what it knows of a linkage, and answers how many bytes that covers.
using FieldPrinter = size_t (*)(ByteView linkage);

// Covers the header alone, so everything behind it is shown as plain words.
size_t printNoFields(ByteView) { return sizeof(LinkageHeader); }

size_t printName(ByteView bytes) {
    const auto linkage = dgnWord_readPadded<NameLinkage>(bytes);
    term_output("                    name = %s", dgnWord_getRad50Text(linkage.name));
    return sizeof linkage;
}

size_t printFill(ByteView bytes) {
    const auto linkage = dgnWord_readPadded<FillLinkage>(bytes);
    term_output("                    color = %d, index = %d", linkage.colour, linkage.index);
    return sizeof linkage;
}

size_t printTextStyle(ByteView bytes) {
    const auto linkage = dgnWord_readPadded<TextStyleLinkage>(bytes);
    term_output("                    style = %d", linkage.style);
    return sizeof linkage;
}

size_t printDatabase(ByteView bytes) {
    const auto linkage = dgnWord_readPadded<DatabaseLinkage>(bytes);
    term_output("                    entity = %d, qvlink key = %ld, disp = %d", linkage.entity, linkage.key,
                linkage.display);
    return sizeof linkage;
}

size_t printLineStyle(ByteView bytes) {
    const auto linkage = dgnWord_readPadded<LineStyleLinkage>(bytes);
    term_output("                    style = %ld", linkage.style);
    return sizeof linkage;
}

size_t printTag(ByteView bytes) {
    const auto linkage = dgnWord_readPadded<TagLinkage>(bytes);
    term_output("                    tag = %ld", linkage.tag);
    return sizeof linkage;
}

// A row without an extensionKind fits its user ID whatever the kind byte holds.
struct KnownLinkage {
    u16 userId;
    std::string_view name;
    FieldPrinter printFields = printNoFields;
    std::optional<u8> extensionKind;
};

// The first row that fits is taken.
constexpr KnownLinkage kKnownLinkages[] = {
    {1, "PVRS AE= filename"},
    {13, "Hidden Line"},
    {18, "Stereo Dig"},
    {21, "IGES"},
    {NameLinkage::kUserId, "Element Name", printName},
    {24, "KAV"},
    {59, "Plot Priority"},
    {63, "Users"},
    {ExtensionLinkage::kUserId, "Fill Linkage", printFill, ExtensionLinkage::kFill},
    {ExtensionLinkage::kUserId, "Text Style Linkage", printTextStyle, ExtensionLinkage::kTextStyle},
    {ExtensionLinkage::kUserId, "PVRS Extension"},
    {6513, "dBASE Linkage", printDatabase},
    {14664, "Informix Linkage", printDatabase},
    {20100, "Ext.SavedView"},
    {20110, "Named View"},
    {20244, "Bill of Mat"},
    {24721, "Oracle Linkage", printDatabase},
    {28793, "Renderman"},
    {29179, "JOX Linkage", printDatabase},
    {LineStyleLinkage::kUserId, "User Def. LineStyle", printLineStyle},
    {32040, "Assoc.Hatch"},
    {32041, "Assoc.Pattern"},
    {TagLinkage::kUserId, "Element Tag", printTag},
    {32048, "Assoc. Tag"},
    {32980, "Text Enhancements"},
};

// A row without a kind is compared with the linkage's own kind, and so fits. For user ID 65, kind
// 8 finds "Fill Linkage" and kind 18 "Text Style Linkage", while kind 3 falls through to "PVRS
// Extension". That row must therefore stay behind the two with a kind, or it would hide them.
const KnownLinkage* findKnown(ByteView bytes) {
    const auto linkage = dgnWord_readPadded<ExtensionLinkage>(bytes);
    for (const KnownLinkage& known : kKnownLinkages) {
        if (known.userId == linkage.header.userId && known.extensionKind.value_or(linkage.kind) == linkage.kind) {
            return &known;
        }
    }
    return nullptr;
}

// One linkage of an area. Its bytes are fewer than its header says when the area ends first.
struct Linkage {
    LinkageHeader header;
    ByteView bytes;

    // True only for the last linkage of an area, as nothing is left behind one that is cut short.
    bool overflows() const { return bytes.size() < header.size(); }
    // A user linkage needs an odd wordsToFollow: 3 gives four words or 8 bytes, which is sound,
    // but 4 gives 10 bytes, which is not. A TORB linkage has a fixed size and never fails this.
    bool hasBadLength() const { return header.size() % kLinkageUnit != 0; }
    int linkageClass() const { return header.classAndProperties & LinkageHeader::kClassMask; }
};

// Moves the caller's view past the linkage, so the bytes have to be clipped before the area is.
// The size is never 0, because even a user linkage with wordsToFollow 0 takes one word; this is
// what makes every loop over an area end.
Linkage takeLinkage(ByteView& area) {
    const auto header = dgnWord_readPadded<LinkageHeader>(area);
    const ByteView bytes = area.clip(0, header.size());
    area = area.clip(header.size());
    return {header, bytes};
}

std::string propertyLetters(const LinkageHeader& header) {
    std::string letters = "IRMU";
    for (size_t i = 0; i < letters.size(); ++i) {
        if ((header.classAndProperties & LinkageHeader::kUserBit << (letters.size() - 1 - i)) == 0) letters[i] = '-';
    }
    return letters;
}

void printBadSize() { term_output("                 ** Bad Linkage (size not multiple of 4) **"); }

// A faulty linkage is still printed in full after its warnings, from the bytes that are there.
void linkage_printUser(const Linkage& linkage, Radix radix) {
    if (linkage.hasBadLength()) printBadSize();
    if (linkage.overflows()) term_output("                 ** wtf overflows element length **");

    const LinkageHeader& header = linkage.header;
    const KnownLinkage* known = findKnown(linkage.bytes);
    if (known) {
        term_output("                 %s (%d): wtf = %d, class = %d, props = %s", known->name, header.userId,
                    header.wordsToFollow, linkage.linkageClass(), propertyLetters(header));
    } else {
        term_output("                 User Data Linkage:");
        term_output("                    user ID = %d, wtf = %d, class = %d, props = %s", header.userId,
                    header.wordsToFollow, linkage.linkageClass(), propertyLetters(header));
    }
    // The field printer runs while the argument is worked out, so its line comes out before the
    // words. Only bytes that it did not cover are then listed.
    valFmt_words(linkage.bytes.clip(known ? known->printFields(linkage.bytes) : sizeof header), radix);
}

void linkage_printTorb(const Linkage& linkage) {
    // Shown for the fields that the element has no room for.
    constexpr u32 kNoEntity = 99999;
    constexpr u32 kNoOccurrence = 99999999;
    constexpr u32 kNoReuse = 999;

    const bool cut = linkage.overflows();
    if (cut) printBadSize();
    term_output("                 TORB Linkage: type = %d, class = %d, props = %s", linkage.header.wordsToFollow,
                linkage.linkageClass(), propertyLetters(linkage.header));

    const u32 packed = dgnWord_readPadded<TorbLinkage>(linkage.bytes).occurrenceAndReuse;
    term_output("                    entity = %d, occur = %ld, reuse = %d",
                linkage.bytes.size() > sizeof(LinkageHeader) ? linkage.header.userId.get() : kNoEntity,
                cut ? kNoOccurrence : packed & TorbLinkage::kOccurrenceMask,
                cut ? kNoReuse : packed >> TorbLinkage::kReuseShift);
}

}  // namespace

std::span<const u8> linkage_attributeArea(const ElementContext& element) {
    const u32 offset = DHdr::attributeOffset(element);
    return element.bytes(offset != 0 ? offset : element.elemClass().dataSize(element), element.size());
}

// A linkage with the right ID that is too short or cut off is passed over, and the search goes on
// behind it. The eight bytes asked for here are what lets linkage_find view the result as a record
// of up to kLinkageUnit bytes. A length that is no multiple of 8 is accepted.
std::span<const u8> linkage_findByUserId(const ElementContext& element, u16 userId) {
    for (ByteView area = linkage_attributeArea(element); !area.empty();) {
        const Linkage linkage = takeLinkage(area);
        const bool isWhole = linkage.bytes.size() >= kLinkageUnit && !linkage.overflows();
        if (linkage.header.isUser() && linkage.header.userId == userId && isWhole) return linkage.bytes;
    }
    // The data pointer of an empty span made this way is null, which linkage_find hands on as
    // "none".
    return {};
}

// Stops at the first unsound linkage. The loop uses up a copy of the view, so the last line can
// still ask whether there was anything at all: an empty area is not whole.
bool linkage_areWhole(std::span<const u8> area) {
    for (ByteView rest = area; !rest.empty();) {
        if (const Linkage linkage = takeLinkage(rest); linkage.hasBadLength() || linkage.overflows()) return false;
    }
    return !area.empty();
}

// Faults are gathered over the whole area before they are reported, so each message comes at most
// once, however many linkages have that fault. An empty area gets a verdict without reports.
VerifyVerdict linkage_verify(std::span<const u8> area) {
    bool badLength = false;
    bool overflow = false;
    bool otherProperties = false;
    for (ByteView rest = area; !rest.empty();) {
        const Linkage linkage = takeLinkage(rest);
        badLength |= linkage.hasBadLength();
        overflow |= linkage.overflows();
        // Only user linkages are held to this: one with the I, R or M bit set is reported, a TORB
        // linkage with the same bits is not.
        otherProperties |=
            linkage.header.isUser() && (linkage.header.classAndProperties & LinkageHeader::kOtherProperties) != 0;
    }

    VerifyVerdict verdict;
    if (badLength) verdict.report(kDgn<"ALNKLEN">);
    if (overflow) verdict.report(kDgn<"ALNKOVF">);
    if (otherProperties) verdict.report(kDgn<"ALNKUSRP">);
    return verdict;
}

void linkage_printAll(std::span<const u8> area, Radix radix) {
    for (ByteView rest = area; !rest.empty();) {
        const Linkage linkage = takeLinkage(rest);
        // The user bit is tested first, since it decides the size. Zeros have it clear, so they
        // are taken eight bytes at a time: 32 zero bytes print the null line four times.
        if (linkage.header.isUser()) {
            linkage_printUser(linkage, radix);
        } else if (linkage.bytes.read<ul64>(0) == u64{0}) {
            term_output("                 Null Filled Linkage");
        } else {
            linkage_printTorb(linkage);
        }
    }
}

}  // namespace qrx::kez
