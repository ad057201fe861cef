#include "kez/elements/dhdr.h"

#include "kez/elements/design_file.h"
#include "kez/elements/linkage.h"

namespace qrx::kez {
namespace {

bool isBelow(i32 value, size_t count) { return static_cast<size_t>(value) < count; }

// A line style of the user's may draw beside the element's data, and only the stored range knows how far.
bool hasOwnLineStyle(const ElementContext& element) { return linkage_find<LineStyleLinkage>(element) != nullptr; }

// The reserved bit of the first element belongs to the file's signature.
bool hasStrayReservedBit(const ElementContext& element) { return element.isReserved() && element.number() != 1; }

bool matchGroup(u32 group, const SearchCriteria& criteria) {
    return group >= criteria.groupLow && group <= (criteria.groupHigh != 0 ? criteria.groupHigh : criteria.groupLow);
}

}  // namespace

// ---- The fields ----

bool DHdr::setGraphicGroup(ElementContext& element, i32 group) const {
    return element.store(element.as<DisplayHeader>().graphicGroup, group);
}

bool DHdr::setAttributeOffset(ElementContext& element, u32 offset) {
    return offset >= kAttributeIndexBase &&
           element.store(element.as<DisplayHeader>().attributeIndex, (offset - kAttributeIndexBase) / kWordSize);
}

std::span<const u8> DHdr::attributes(const ElementContext& element) {
    const u32 offset = attributeOffset(element);
    return element.bytes(offset, offset == 0 ? 0 : element.size());
}

int DHdr::elementClass(const ElementContext& element) const {
    return appearance(element).classAndProperties & Appearance::kClassMask;
}

bool DHdr::setElementClass(ElementContext& element, i32 value) const {
    return isBelow(value, kClassCount) && changeAppearance(element, Appearance::kClassMask, static_cast<u16>(value));
}

u16 DHdr::properties(const ElementContext& element) const {
    return appearance(element).classAndProperties & property::kAll;
}

bool DHdr::setProperties(ElementContext& element, u16 mask) const {
    return changeAppearance(element, 0, mask & property::kAll);
}

bool DHdr::clearProperties(ElementContext& element, u16 mask) const {
    return changeAppearance(element, mask & property::kAll, 0);
}

bool DHdr::changeAppearance(ElementContext& element, u16 mask, u16 bits) const {
    const ul16& word = appearance(element).classAndProperties;
    return element.store(word, (word & ~mask) | bits);
}

int DHdr::style(const ElementContext& element) const {
    return hasSymbology() ? appearance(element).symbology.style() : kNoSymbology;
}

int DHdr::weight(const ElementContext& element) const {
    return hasSymbology() ? appearance(element).symbology.weight() : kNoSymbology;
}

int DHdr::colour(const ElementContext& element) const {
    return hasSymbology() ? appearance(element).symbology.colour : kNoSymbology;
}

bool DHdr::setStyle(ElementContext& element, i32 value) const {
    const Symbology& stored = appearance(element).symbology;
    return hasSymbology() && isBelow(value, kStyleCount) &&
           element.store(stored.styleAndWeight, stored.weight() << Symbology::kWeightShift | value);
}

bool DHdr::setWeight(ElementContext& element, i32 value) const {
    const Symbology& stored = appearance(element).symbology;
    return hasSymbology() && isBelow(value, kWeightCount) &&
           element.store(stored.styleAndWeight, value << Symbology::kWeightShift | stored.style());
}

bool DHdr::setColour(ElementContext& element, i32 value) const {
    return hasSymbology() && element.store(appearance(element).symbology.colour, value);
}

u32 DHdr::dataEnd(const ElementContext& element) const {
    const u32 offset = attributeOffset(element);
    return offset == 0 ? element.size() : std::min(offset, element.size());
}

Range DHdr::displayRange(const ElementContext& element) const {
    Range range = computeRange(element);
    if (hasOwnLineStyle(element)) range.merge(element.getRange());
    return range;
}

ExactRange DHdr::exactDisplayRange(const ElementContext& element) const {
    ExactRange range = exactRange(element);
    if (hasOwnLineStyle(element)) range.merge(range_toExact(element.getRange()));
    return range;
}

i32 DHdr::tag(const ElementContext& element) const {
    const TagLinkage* linkage = linkage_find<TagLinkage>(element);
    return linkage ? linkage->tag.get() : 0;
}

// ---- Searching and counting ----

Criteria DHdr::handledCriteria() const {
    using enum Criterion;
    return EHdr::handledCriteria() |
           Criteria{Group, Class, Properties, Style, Weight, Colour, AttributeLinkage, Linkage};
}

bool DHdr::match(const ElementContext& element, const SearchCriteria& criteria) const {
    if (!EHdr::match(element, criteria)) return false;
    if (!criteria.mask.has(~EHdr::handledCriteria())) return true;
    if (criteria.asks(Criterion::Group) && !matchGroup(static_cast<u32>(graphicGroup(element)), criteria)) return false;
    if (criteria.asks(Criterion::AttributeLinkage)) {
        const std::optional<u32> start = searchedAttributeOffset(element);
        if (!start || !dgnWord_testValue(element.bytes(*start, element.size()), criteria.linkageValue)) return false;
    }
    return matchAppearance(element, criteria);
}

bool DHdr::matchAppearance(const ElementContext& element, const SearchCriteria& criteria) const {
    const auto [set, clear] = criteria.properties;
    const u16 bits = properties(element);
    return (!criteria.asks(Criterion::Properties) || ((bits & set) == set && (bits & clear) == 0)) &&
           criteria.admits(Criterion::Class, criteria.classes, elementClass(element)) &&
           criteria.admits(Criterion::Style, criteria.styles, style(element)) &&
           criteria.admits(Criterion::Weight, criteria.weights, weight(element)) &&
           criteria.admits(Criterion::Colour, criteria.colours, colour(element));
}

// Where the words that the user can search and modify as linkages start; none when the element has no attributes.
std::optional<u32> DHdr::searchedAttributeOffset(const ElementContext& element) const {
    const u32 start = std::min(dataSize(element), DHdr::dataEnd(element));
    if (start >= element.size() || !testProperties(element, property::kAttributes)) return std::nullopt;
    return start;
}

void DHdr::statistics(const ElementContext& element, ElementStatistics& totals) const {
    EHdr::statistics(element, totals);
    const int group = graphicGroup(element);
    totals.lowestGroup = std::min(totals.lowestGroup, group);
    totals.highestGroup = std::max(totals.highestGroup, group);
    if (group < kListedGroupCount) {
        bitVec_set(totals.listedGroups, static_cast<size_t>(group));
    } else {
        totals.lowestUnlistedGroup = std::min(totals.lowestUnlistedGroup, group);
    }

    bitVec_set(totals.classes, static_cast<size_t>(elementClass(element)));
    if (hasSymbology()) {
        const Symbology& symbology = appearance(element).symbology;
        bitVec_set(totals.styles, static_cast<size_t>(symbology.style()));
        bitVec_set(totals.weights, static_cast<size_t>(symbology.weight()));
        bitVec_set(totals.colours, symbology.colour);
    }
}

// ---- Checking ----

PropertyCheck DHdr::checkProperties(u16 properties) const {
    PropertyCheck check;
    if ((properties & property::kReserved) != 0) {
        check.clear = property::kReserved;
        check.verdict.report(kDgn<"PROPRESV">);
    }
    return check;
}

PropertyCheck DHdr::checkPropertiesWithoutHole(u16 properties) const {
    PropertyCheck check = DHdr::checkProperties(properties);
    if ((properties & property::kHole) != 0) {
        check.clear |= property::kHole;
        check.verdict.report(kDgn<"PROPINC">);
    }
    return check;
}

// How the attribute bit and the index agree with the room behind the element's data.
struct DHdr::AttributeCheck {
    u32 dataEnd = 0;  // where the index should point
    std::optional<CondValue> flagProblem;
    std::optional<CondValue> indexProblem;

    u32 calculatedIndex() const { return (dataEnd - kAttributeIndexBase) / kWordSize; }
};

DHdr::AttributeCheck DHdr::checkAttributes(const ElementContext& element) const {
    const u32 size = element.size();
    const u32 data = dataSize(element);
    const u32 offset = attributeOffset(element);
    AttributeCheck check{.dataEnd = std::min(data, size)};

    if (testProperties(element, property::kAttributes)) {
        if (data >= size || offset >= size) check.flagProblem = kDgn<"ATTRVOID">;
    } else if (data < size) {
        check.flagProblem = kDgn<"ATTRFLAG">;
    }

    if (offset == 0) {
        if (isDisplayable()) check.indexProblem = kDgn<"IXATZERO">;
    } else if (offset > size) {
        check.indexProblem = kDgn<"IXATOUT">;
    } else if (offset != check.dataEnd) {
        check.indexProblem = offset < check.dataEnd ? kDgn<"IXATINSD"> : kDgn<"IXATENDD">;
    }
    return check;
}

VerifyVerdict DHdr::verifyAttributes(const ElementContext& element) const {
    const AttributeCheck check = checkAttributes(element);
    VerifyVerdict verdict;
    if (check.flagProblem) verdict.report(*check.flagProblem);
    if (check.indexProblem) {
        verdict.report(*check.indexProblem);
        verdict.report(kDgn<"IDXATR">, check.calculatedIndex());
    }
    if ((element.size() - check.dataEnd) % kLinkageUnit != 0) {
        verdict.report(kDgn<"ATTRSIZ">, (i64{element.size()} - attributeOffset(element)) / kWordSize);
    }
    if (testProperties(element, property::kAttributes)) verdict.raise(linkage_verify(attributes(element)));
    return verdict;
}

VerifyVerdict DHdr::verify(const ElementContext& element, const VerifySettings& settings) const {
    VerifyVerdict verdict = EHdr::verify(element, settings);
    if (verdict.ignored() || !hasDisplayHeader(element)) return verdict;
    verdict.raise(checkProperties(properties(element)).verdict);
    if (hasStrayReservedBit(element)) verdict.report(kDgn<"RLVLSET">);
    verdict.raise(verifyAttributes(element));
    return verdict;
}

VerifyVerdict DHdr::checkSize(const ElementContext& element) const {
    const u32 size = element.size();
    const u32 data = dataSize(element);
    // Linkages may fill the room behind the data when the index points at its end; an element that ends with its data
    // fits, wherever its index points.
    u32 expected = size == data || dataEnd(element) == data ? size : data;
    if (const u32 odd = data < size ? (size - data) % kLinkageUnit : 0; odd != 0) expected = size - odd;

    VerifyVerdict verdict;
    if (expected != size) verdict.report(kDgn<"EWTFBAD">, element_wordsToFollow(expected), element.wordsToFollow());
    return verdict;
}

VerifyVerdict DHdr::quickCheck(const ElementContext& element, const VerifySettings& settings) const {
    VerifyVerdict verdict = EHdr::quickCheck(element, settings);
    if (!verdict.ignored() && graphicGroup(element) == kEndOfDesignWord) verdict.raise(kDgn<"IRELEM">);
    return verdict;
}

VerifyVerdict DHdr::checkSizePlausible(const ElementContext& element) const {
    const i64 surplus = i64{element.size()} - dataSize(element);
    const bool isPad = surplus == kWordSize && !testProperties(element, property::kAttributes);
    return isPad || (surplus >= 0 && surplus % kLinkageUnit == 0) ? kDgn<"GOODELEM"> : kDgn<"BADELEM">;
}

// ---- Changing ----

bool DHdr::modify(ElementContext& element, const Modification& change) const {
    switch (change.field) {
    case ModifyField::Class:
        return setElementClass(element, change.number) && (isDisplayable() || writeAndReload(element));
    case ModifyField::Colour: return setColour(element, change.number);
    case ModifyField::Group: return setGraphicGroup(element, change.number);
    case ModifyField::Style: return setStyle(element, change.number);
    case ModifyField::Weight: return setWeight(element, change.number);
    case ModifyField::Properties:
        return clearProperties(element, change.properties.clear) && setProperties(element, change.properties.set);
    case ModifyField::AttributeLinkage: return modifyAttributes(element, change.value);
    default: return EHdr::modify(element, change);
    }
}

bool DHdr::modifyAttributes(ElementContext& element, const ValueSpec& value) const {
    const std::optional<u32> start = searchedAttributeOffset(element);
    return start && storeValue(element, *start, element.size(), value);
}

// What the repair of the attributes did to the element.
struct DHdr::AttributeFix {
    bool changed = false;
    bool written = false;  // with every change before, as a change of size writes the element
};

bool DHdr::fix(ElementContext& element, const RepairActions& actions) const {
    const bool fixed = EHdr::fix(element, actions);
    if (!hasDisplayHeader(element)) return fixed;

    const PropertyCheck check = checkProperties(properties(element));
    bool changed = !check.verdict.good() && clearProperties(element, check.clear);
    if (actions.assigns(RepairKeyword::Rlvlset) && hasStrayReservedBit(element)) {
        changed |= ehdr_repaired(element.clearReserved(), kDgn<"RLVLSET">);
    }
    const AttributeFix attributes = fixAttributes(element, actions);
    if (attributes.written) return true;
    return writeIf(changed || attributes.changed, element) || fixed;
}

DHdr::AttributeFix DHdr::fixAttributes(ElementContext& element, const RepairActions& actions) const {
    AttributeCheck check = checkAttributes(element);
    const bool indexFixed = check.indexProblem && ehdr_repaired(setAttributeOffset(element, check.dataEnd),
                                                                kDgn<"IDXATR">, check.calculatedIndex());

    // Linkages that only a wrong index hid keep their flag.
    if (indexFixed) check = checkAttributes(element);

    if (check.flagProblem == kDgn<"ATTRVOID">) {
        return {ehdr_repaired(clearProperties(element, property::kAttributes), kDgn<"ATTRVOID">) || indexFixed};
    }
    if (check.flagProblem == kDgn<"ATTRFLAG"> && actions.discards(RepairKeyword::Attrflag) &&
        ehdr_repaired(resize(element, check.dataEnd).ok(), kDgn<"ATTRFLAG">)) {
        return {.changed = true, .written = true};
    }
    return {indexFixed};
}

CondValue DHdr::deleteElement(ElementContext& element) const {
    return testProperties(element, property::kLocked) ? kDgn<"LOCKDEL"> : EHdr::deleteElement(element);
}

}  // namespace qrx::kez
