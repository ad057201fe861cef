// How the display header and the attribute area are shown.
#include "kez/elements/base_texts.h"
#include "kez/elements/dhdr.h"
#include "kez/elements/linkage.h"
#include "kez/elements/value_format.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

constexpr size_t kPropertiesIndent = 26;

// The element class number is the index, so the order must follow the numbers. printProperties
// checks the number against the size of this table before it looks up a name.
constexpr std::array<CondValue, kLastKnownClass + 1> kClassNames{
    kDHdr<"CLASS0">, kDHdr<"CLASS1">, kDHdr<"CLASS2">, kDHdr<"CLASS3">,
    kDHdr<"CLASS4">, kDHdr<"CLASS5">, kDHdr<"CLASS6">,
};

// dhdr_symbologyText indexes this table with the style as it comes, so there must be an entry for
// each value that style() can return.
constexpr std::array<CondValue, kStyleCount> kStyleNames{
    kDHdr<"STYLE0">, kDHdr<"STYLE1">, kDHdr<"STYLE2">, kDHdr<"STYLE3">,
    kDHdr<"STYLE4">, kDHdr<"STYLE5">, kDHdr<"STYLE6">, kDHdr<"STYLE7">,
};

// The property bit kHole means something different for some element types, so the word shown
// beside it is chosen by type.
CondValue holeWord(int type) {
    switch (type) {
    case kCellType: return kDHdr<"PBITORPHAN">;
    case kLineType: return kDHdr<"PBITINFINITE">;
    case kPointStringType: return kDHdr<"PBITDISJOINT">;
    default: return kDHdr<"PBITHOLE">;
    }
}

// In two dimensions the low word of z low is free, and holds the width.
void printTraceWidth(const ElementContext& element) {
    // The cast keeps the low 16 bits of the 32-bit coordinate: 0x00030005 gives a width of 5. A
    // width of 0 prints no line.
    const auto width = static_cast<u16>(element.getRange().low[kZ]);
    if (width != 0) term_output(kEHdr<"TRACE">, width);
}

}  // namespace

std::string dhdr_propertiesText(int type, u16 properties) {
    const auto prefix = [](bool holds) { return msgFac_text(holds ? kDHdr<"PRPYES"> : kDHdr<"PRPNO">); };
    const auto ifSet = [&](int bit) { return prefix((properties & bit) != 0); };
    // For bits that state a negative, such as kNonSnappable, a cleared bit gets the PRPYES prefix
    // and a set bit gets PRPNO.
    const auto ifClear = [&](int bit) { return prefix((properties & bit) == 0); };

    using namespace property;
    // The arguments fill the PBITLIST row by position. The hole bit takes two of them, its prefix
    // and the word for this type, so a change in order must be made in the row as well.
    std::string text = msgFac_format(kDHdr<"PBITLIST">, ifSet(kHole), msgFac_text(holeWord(type)),
                                     ifClear(kNonSnappable), ifClear(kNonPlanar), ifSet(kViewIndependent),
                                     ifSet(kAttributes), ifSet(kModified), ifSet(kNew), ifSet(kLocked));
    if ((properties & kReserved) != 0) {
        // Reserved bits are numbered from 1 upwards: number 1 tests kFirstReserved itself, number
        // 4 tests it shifted left by 3.
        const auto ifReserved = [&](int number) { return ifSet(kFirstReserved << (number - 1)); };
        text += msgFac_format(kDHdr<"PBITRESV">, ifReserved(4), ifReserved(3), ifReserved(2), ifReserved(1));
    }
    return text;
}

std::string dhdr_symbologyText(const Symbology& symbology) {
    return msgFac_format(kDHdr<"SYMBLIST">, symbology.colour, symbology.weight(), symbology.style(),
                         msgFac_text(kStyleNames[static_cast<size_t>(symbology.style())]));
}

void DHdr::print(const ElementContext& element, const DisplaySettings& settings) const {
    EHdr::print(element, settings);
    // The lines below take their values from the display header, so an element without one ends
    // with what EHdr::print has shown.
    if (!hasDisplayHeader(element)) return;

    if (settings.shows(Qualifier::StoredRange)) valFmt_range(element, element.getRange(), settings);
    if (settings.shows(Qualifier::Parameters) && !element.is3d() && isSimpleGraphic()) printTraceWidth(element);
    if (settings.shows(Qualifier::GraphicGroup)) term_output(kDHdr<"GROUP">, graphicGroup(element));
    if (settings.shows(Qualifier::AttributeIndex)) term_output(kDHdr<"INDEX">, attributeIndex(element));
    if (settings.shows(Qualifier::Properties)) printProperties(element);
    if (settings.shows(Qualifier::Symbology) && hasSymbology()) {
        term_output(kDHdr<"SYMB">, dhdr_symbologyText(appearance(element).symbology));
    }
}

void DHdr::printProperties(const ElementContext& element) const {
    const std::string list = dhdr_propertiesText(element.type(), properties(element));
    term_outputWrapped(kPropertiesIndent, ",", msgFac_format(kDHdr<"PROPS">, list));

    // A class number beyond the table is printed bare. Class 2 is followed by the text of CLASS2
    // in brackets.
    const auto number = static_cast<size_t>(elementClass(element));
    term_output(kDHdr<"CLASS">, number < kClassNames.size()
                                    ? text_format("%d (%s)", number, msgFac_text(kClassNames[number]))
                                    : text_format("%d", number));
}

void DHdr::printData(const ElementContext& element, const DisplaySettings& settings) const {
    if (settings.shows(Qualifier::Parameters)) {
        // The qualified call passes over any override of dataEnd, while dataSize stays virtual.
        // With a data size of 100 and an end at 108, the last 8 bytes are listed as surplus.
        const std::span<const u8> surplus = element.bytes(dataSize(element), DHdr::dataEnd(element));
        if (!surplus.empty()) term_output(kDHdr<"NONELEM">);
        valFmt_words(surplus, settings.radix);
    }
    if (settings.shows(Qualifier::Attributes)) printAttributes(element, settings);
}

void DHdr::printAttributes(const ElementContext& element, const DisplaySettings& settings) const {
    const std::span<const u8> area = linkage_attributeArea(element);
    const bool flagged = testProperties(element, property::kAttributes);
    // An offset behind the element's end is told before the area is looked at. An offset equal to
    // the size passes this test. After that, the area and the property bit are compared: bytes
    // without the bit are shown as NONATTR, the bit without bytes gives ATTRVOID, and neither
    // prints nothing.
    if (attributeOffset(element) > element.size()) {
        term_output(kDHdr<"ATTROUT">);
    } else if (!area.empty()) {
        term_output(flagged ? kDHdr<"ATTR"> : kDHdr<"NONATTR">);
        linkage_printAll(area, settings.radix);
    } else if (flagged) {
        term_output(kDHdr<"ATTRVOID">);
    }
}

}  // namespace qrx::kez
