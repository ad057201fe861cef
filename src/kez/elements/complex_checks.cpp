// The complex headers that must agree with their components in level, graphic group, symbology and count.
#include "kez/elements/base_texts.h"
#include "kez/elements/complex_header.h"
#include "kez/elements/linkage.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

constexpr u32 kMaxElementCount = 2520;

// The values that the components have for one field, beside the header's.
struct FieldUse {
    // Bit n is set when a component has the value n, so the header's own value can be looked up as
    // a bit number.
    ConstBitWords values;
    size_t valueCount;
    int own;

    size_t countFrom(size_t first) const { return bitVec_count(values, first, valueCount - 1); }
    // Counts the values other than the header's. With the header at 3, components at 3 and 5 give
    // 2 > 1 and differ, components at 3 alone give 1 > 1 and do not, and an empty set gives 0 > 0,
    // so a header without values to compare is not reported.
    bool differs() const { return countFrom(0) > (bitVec_test(values, static_cast<size_t>(own)) ? 1 : 0); }
    std::string list() const { return bitVec_format(values, 0, valueCount); }

    // The one value from `first` on that the components have, unless the header has it too.
    std::optional<i32> valueToAdopt(size_t first = 0) const {
        // Values below `first` are not counted. From 1 on, a set of 0 and 5 yields 5, but from 0
        // on it holds two values and yields nothing.
        if (countFrom(first) != 1) return std::nullopt;
        const auto value = static_cast<i32>(*bitVec_findSet(values, first, valueCount - 1));
        return value != own ? std::optional(value) : std::nullopt;
    }
};

// Ties a field to its message and its setter, so that verifyComponent and fixComponent work from
// the same table and a new field needs only one more row.
struct SymbologyUse {
    FieldUse use;
    std::remove_const_t<decltype(kDgn<"CMPCLR">)> message;
    bool (DHdr::*set)(ElementContext&, i32) const;
};

std::array<SymbologyUse, 3> symbologyUses(const DHdr& layer, const ElementContext& header,
                                          const ElementStatistics& components) {
    return {{
        {{components.colours, kColourCount, layer.colour(header)}, kDgn<"CMPCLR">, &DHdr::setColour},
        {{components.weights, kWeightCount, layer.weight(header)}, kDgn<"CMPWHT">, &DHdr::setWeight},
        {{components.styles, kStyleCount, layer.style(header)}, kDgn<"CMPSTY">, &DHdr::setStyle},
    }};
}

}  // namespace

VerifyVerdict CGrpCheck::verifyComponent(const ElementContext& header, const ElementStatistics& components) const {
    VerifyVerdict verdict = CGrp::verifyComponent(header, components);

    const FieldUse levels{components.levels, kLevelCount, header.level()};
    if (levels.differs()) verdict.report(kDgn<"ELVLHDCM">, levels.list(), levels.own);

    const int group = graphicGroup(header);
    // When no component has a group, the lowest stays above the highest, and there is nothing to
    // compare.
    const bool hasGroups = components.lowestGroup <= components.highestGroup;
    // Only the two extremes are at hand, so the header must equal one of them. With 4 and 9, a
    // header in group 6 is reported.
    if (hasGroups && group != components.lowestGroup && group != components.highestGroup) {
        verdict.report(kDgn<"GGRPHDCM">);
    }

    const auto symbology = symbologyUses(*this, header, components);
    if (std::any_of(symbology.begin(), symbology.end(),
                    [](const SymbologyUse& field) { return field.use.differs(); })) {
        // The general message comes first and once, then one line for each field that differs.
        verdict.report(kDgn<"SYMBHDCM">);
        for (const SymbologyUse& field : symbology) {
            if (field.use.differs()) verdict.report(field.message, field.use.list(), field.use.own);
        }
    }
    return verdict;
}

// The header gives way only where its components agree among themselves.
bool CGrpCheck::fixComponent(ElementContext& header, const ElementStatistics& components) const {
    bool changed = false;
    const FieldUse levels{components.levels, kLevelCount, header.level()};
    // Level 0 is left out of the vote. Components on 0 and 5 move the header to 5, while
    // components that are all on 0 leave it where it is.
    if (const std::optional<i32> level = levels.valueToAdopt(1)) {
        changed |= ehdr_repaired(setLevel(header, *level), kDgn<"ELVLHDCM">, levels.list(), levels.own);
    }
    // This also fails when no component has a group, since the lowest is then above the highest,
    // so no such bound is written into the header.
    if (components.lowestGroup == components.highestGroup && components.lowestGroup != graphicGroup(header)) {
        changed |= ehdr_repaired(setGraphicGroup(header, components.lowestGroup), kDgn<"GGRPHDCM">);
    }
    // The table is built before the first setter runs, so each message still shows the header's
    // old value.
    for (const auto& [use, message, set] : symbologyUses(*this, header, components)) {
        if (const std::optional<i32> value = use.valueToAdopt()) {
            changed |= ehdr_repaired((this->*set)(header, *value), message, use.list(), use.own);
        }
    }
    return changed;
}

bool CNel::setElementCount(ElementContext& header, u32 count) {
    return header.store(header.as<CountedComplexHeader>().elementCount, count);
}

void CNel::print(const ElementContext& header, const DisplaySettings& settings) const {
    CGrpCheck::print(header, settings);
    // The header must be long enough to hold the count before it is read.
    if (settings.shows(Qualifier::NumberOf) && header.size() >= sizeof(CountedComplexHeader)) {
        term_output(kCNel<"NEL">, elementCount(header));
    }
}

VerifyVerdict CNel::verify(const ElementContext& header, const VerifySettings& settings) const {
    VerifyVerdict verdict = CGrpCheck::verify(header, settings);
    if (verdict.ignored() || header.size() < sizeof(CountedComplexHeader)) return verdict;
    // A short header passes if its attributes fill at least one linkage unit. Only a header that
    // fails both tests is reported.
    if (header.size() < kMinComplexHeaderSize && attributes(header).size() < kLinkageUnit) {
        verdict.report(kDgn<"ATTRPAD">);
    }
    // The limit itself is allowed: 2520 passes and 2521 is reported.
    if (elementCount(header) > kMaxElementCount) {
        verdict.report(kDgn<"CNELMAX">, elementCount(header), kMaxElementCount);
    }
    return verdict;
}

VerifyVerdict CNel::verifyComponent(const ElementContext& header, const ElementStatistics& components) const {
    VerifyVerdict verdict = CGrpCheck::verifyComponent(header, components);
    if (elementCount(header) != components.count) {
        verdict.report(kDgn<"CNELHDCM">, components.count, elementCount(header));
    }
    return verdict;
}

bool CNel::fixComponent(ElementContext& header, const ElementStatistics& components) const {
    bool changed = CGrpCheck::fixComponent(header, components);
    // The old count is kept in `stored` because the message needs it after the header has been
    // overwritten. With 12 stored and 10 found, 10 is written and both are named.
    if (const u32 stored = elementCount(header); stored != components.count) {
        changed |= ehdr_repaired(setElementCount(header, components.count), kDgn<"CNELHDCM">, components.count, stored);
    }
    return changed;
}

TypeSet CNelShape::componentTypes() const {
    // A B-spline curve is spread over several elements, so its pole, knot and weight types stand
    // in the set beside the curve itself.
    return bitVec_of<kTypeCount>(
        {kLineType, kLineStringType, kCurveType, kArcType, kPoleType, kKnotType, kBsplineCurveType, kWeightType});
}

}  // namespace qrx::kez
