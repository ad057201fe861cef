// The class layer of elements that carry a display header: graphic group, class, properties, symbology, and the index
// to their attribute linkages.
#pragma once

#include "kez/elements/elem_class.h"

namespace qrx::kez {

// What style, weight and colour answer for a class that has none.
inline constexpr int kNoSymbology = -1;

struct PropertyCheck {
    VerifyVerdict verdict;
    u16 clear = 0;  // the bits that should not be set
};

class DHdr : public EHdr {
public:
    using EHdr::EHdr;

    // ---- The fields ----

    virtual int graphicGroup(const ElementContext& element) const { return element.as<DisplayHeader>().graphicGroup; }
    virtual bool setGraphicGroup(ElementContext& element, i32 group) const;

    static u32 attributeIndex(const ElementContext& element) { return element.as<DisplayHeader>().attributeIndex; }

    // Where the linkages start; 0 when the index is.
    static u32 attributeOffset(const ElementContext& element) {
        return attributeIndex(element) == 0 ? 0 : kAttributeIndexBase + attributeIndex(element) * kWordSize;
    }
    static bool setAttributeOffset(ElementContext& element, u32 offset);

    // The bytes from attributeOffset on; none when the index is 0.
    static std::span<const u8> attributes(const ElementContext& element);

    // The place of class, properties and symbology in the element. The accessors below all go through it.
    virtual const Appearance& appearance(const ElementContext& element) const {
        return element.as<DisplayHeader>().appearance;
    }

    // False for a class that keeps something else in the two bytes.
    virtual bool hasSymbology() const { return true; }

    int elementClass(const ElementContext& element) const;
    bool setElementClass(ElementContext& element, i32 value) const;

    u16 properties(const ElementContext& element) const;
    bool testProperties(const ElementContext& element, u16 mask) const { return (properties(element) & mask) != 0; }
    bool setProperties(ElementContext& element, u16 mask) const;
    bool clearProperties(ElementContext& element, u16 mask) const;

    int style(const ElementContext& element) const;
    int weight(const ElementContext& element) const;
    int colour(const ElementContext& element) const;
    bool setStyle(ElementContext& element, i32 value) const;
    bool setWeight(ElementContext& element, i32 value) const;
    bool setColour(ElementContext& element, i32 value) const;

    // The reserved bits must be clear.
    virtual PropertyCheck checkProperties(u16 properties) const;

    // ---- The common operations ----

    u32 dataEnd(const ElementContext& element) const override;
    Range displayRange(const ElementContext& element) const override;
    ExactRange exactDisplayRange(const ElementContext& element) const override;
    void print(const ElementContext& element, const DisplaySettings& settings) const override;
    void printData(const ElementContext& element, const DisplaySettings& settings) const override;
    Criteria handledCriteria() const override;
    bool match(const ElementContext& element, const SearchCriteria& criteria) const override;
    void statistics(const ElementContext& element, ElementStatistics& totals) const override;
    i32 tag(const ElementContext& element) const override;
    VerifyVerdict verify(const ElementContext& element, const VerifySettings& settings) const override;
    VerifyVerdict checkSize(const ElementContext& element) const override;
    VerifyVerdict quickCheck(const ElementContext& element, const VerifySettings& settings) const override;
    VerifyVerdict checkSizePlausible(const ElementContext& element) const override;
    bool modify(ElementContext& element, const Modification& change) const override;
    bool fix(ElementContext& element, const RepairActions& actions) const override;
    CondValue deleteElement(ElementContext& element) const override;

protected:
    // For checkProperties of a class whose elements cannot be holes: the hole bit must be clear as well.
    PropertyCheck checkPropertiesWithoutHole(u16 properties) const;

    // Large enough for the display header.
    static bool hasDisplayHeader(const ElementContext& element) { return element.size() >= sizeof(DisplayHeader); }

private:
    struct AttributeCheck;
    struct AttributeFix;

    bool changeAppearance(ElementContext& element, u16 mask, u16 bits) const;
    bool matchAppearance(const ElementContext& element, const SearchCriteria& criteria) const;
    AttributeCheck checkAttributes(const ElementContext& element) const;
    VerifyVerdict verifyAttributes(const ElementContext& element) const;
    AttributeFix fixAttributes(ElementContext& element, const RepairActions& actions) const;
    std::optional<u32> searchedAttributeOffset(const ElementContext& element) const;
    bool modifyAttributes(ElementContext& element, const ValueSpec& value) const;
    void printProperties(const ElementContext& element) const;
    void printAttributes(const ElementContext& element, const DisplaySettings& settings) const;
};

// "nohole, snappable, planar, ...": the word for the top bit depends on the element type.
std::string dhdr_propertiesText(int type, u16 properties);

// "color = 0, weight = 0, style = 0 (Solid)"
std::string dhdr_symbologyText(const Symbology& symbology);

}  // namespace qrx::kez
