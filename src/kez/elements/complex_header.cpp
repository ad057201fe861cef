// What all complex headers share. complex_delete.cpp deletes and undeletes them, and complex_checks.cpp has the layers
// that compare more with their components.
#include "kez/elements/complex_header.h"

#include <algorithm>
#include <array>

#include "kez/elements/base_texts.h"
#include "kez/elements/design_file.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

// A smaller header is neither checked against its components nor repaired from them.
constexpr u32 kMinCheckedSize = sizeof(CountedComplexHeader);

// Nor is a deeper one repaired from them.
constexpr u32 kMaxRepairedDepth = 12;

constexpr u32 kMaxWordsInDescription = 0x3FFFFFEB;

constexpr TypeSet kGroupComponentTypes = bitVec_of<kTypeCount>({
    kCellType,         kLineType,    kLineStringType,   kShapeType,       kTextNodeType,     kCurveType,
    kComplexChainType, kConicType,   kComplexShapeType, kEllipseType,     kArcType,          kTextType,
    kSurfaceType,      kSolidType,   kPoleType,         kPointStringType, kConeType,         kBsplineSurfaceType,
    kBoundaryType,     kKnotType,    kBsplineCurveType, kWeightType,      kDimensionType,    kSharedCellType,
    kMultiLineType,    kTagDataType, kTextArrayType,    kTextStackType,   kRasterHeaderType, kRasterType,
});

// A text node may wait for its text, and in a library an empty cell refers to another.
bool mayBeEmpty(const ElementContext& header) {
    return header.type() == kTextNodeType || (header.type() == kCellType && header.inCellLibrary());
}

}  // namespace

// ---- The walk ----

// A header whose change of size waits (SizeChanges) holds its new bytes, while the file still has the old ones in front
// of the components.
ComponentWalk::ComponentWalk(const ElementContext& header)
    : component_(header), first_(firstOf(header)), limit_(limitOf(header)) {}

u32 ComponentWalk::limitOf(const ElementContext& header) {
    if (!isPossible(header)) return 0;
    u32 limit = static_cast<u32>(std::max<i64>(i64{firstOf(header)} + header.extent() - header.size(), 0));
    for (const NestEntry& outer : header.enclosing()) limit = std::min(limit, outer.end());
    return limit;
}

// The bound on the depth also bounds how often an element is visited, however the headers of a file overlap.
bool ComponentWalk::isPossible(const ElementContext& header) {
    return header.isActive() && header.enclosing().size() < kMaxNestEntries;
}

bool ComponentWalk::next() {
    const bool atHeader = component_.offset() + component_.storedSize() == first_;
    const u32 end = atHeader ? first_ : component_.end();
    if (!status_.ok() || end >= limit_) return false;
    status_ = component_.stepTo(end, component_.number() + 1);
    return status_.ok();
}

struct CGrp::Components {
    ElementStatistics statistics;
    CondValue status;

    // The header's account ends inside an element that does not call itself a component.
    bool endInStranger = false;
};

CGrp::Components CGrp::gatherComponents(const ElementContext& header) const {
    const u32 end = header.offset() + complexSize(header);
    Components components;
    components.status = forEachComponent(header, [&](const ElementContext& component) {
        component.elemClass().statistics(component, components.statistics);
        components.endInStranger = component.end() > end && component.isSimple();
    });
    return components;
}

// ---- The size ----

u32 CGrp::wordsInDescription(const ElementContext& header) const {
    return header.as<ComplexHeader>().wordsInDescription;
}

bool CGrp::setWordsInDescription(ElementContext& header, u32 words) const {
    return header.store(header.as<ComplexHeader>().wordsInDescription, words);
}

u32 CGrpLong::wordsInDescription(const ElementContext& header) const {
    const DgnLong& words = header.as<LongComplexHeader>().wordsInDescription;
    return header.holds(words) ? static_cast<u32>(words) : 0;
}

bool CGrpLong::setWordsInDescription(ElementContext& header, u32 words) const {
    return header.store(header.as<LongComplexHeader>().wordsInDescription, words);
}

u32 CGrp::complexSize(const ElementContext& header) const {
    const u32 words = std::min(wordsInDescription(header), (maxComplexSize() - descriptionStart()) / kWordSize);
    return words == 0 ? 0 : descriptionStart() + words * kWordSize;
}

bool CGrp::setComplexSize(ElementContext& header, u32 size) const {
    return size >= descriptionStart() && size <= maxComplexSize() &&
           setWordsInDescription(header, (size - descriptionStart()) / kWordSize);
}

bool CGrp::adjustComplexSize(ElementContext& header, i64 change) const {
    const u32 size = complexSize(header);
    if (size == 0) return true;
    const std::optional<u32> adjusted = narrow<u32>(std::max<i64>(size + change, std::min(size, header.size())));
    return adjusted && setComplexSize(header, *adjusted);
}

bool CGrp::admitsSizeChange(ElementContext& header, i64 change) const {
    // Tried on the header itself, whose bytes are then put back as they were, whatever its count held.
    std::array<u8, kMaxElementSize> kept;  // only the first bytes().size() count, and are set
    const std::span<const u8> bytes = header.bytes();
    std::ranges::copy(bytes, kept.begin());
    const bool admitted = adjustComplexSize(header, change);
    const std::span<u8> place = header.writableBytes(0, bytes.size());
    std::copy_n(kept.begin(), place.size(), place.begin());
    return admitted;
}

CondValue CGrp::resize(ElementContext& header, u32 size) const {
    if (complexSize(header) == 0 || size > kMaxElementSize) return AbsPoint::resize(header, size);

    // The words in description count the header's own end too.
    const u32 words = wordsInDescription(header);
    const i64 total = std::max<i64>(i64{complexSize(header)} + size - header.size(), descriptionStart());
    if (size != header.size() && !setComplexSize(header, static_cast<u32>(total))) return kDgn<"NOSPACE">;
    const CondValue status = AbsPoint::resize(header, size);
    if (!status.ok()) setWordsInDescription(header, words);
    return status;
}

// ---- The range ----

bool CGrp::shapesRange(const ElementContext& component) const { return component.elemClass().isDisplayable(); }

Range CGrp::computeRange(const ElementContext& header) const {
    Range range = kEmptyRange;
    if (hasComponents(header)) {
        const CondValue walked = forEachComponent(header, [&](const ElementContext& component) {
            if (!shapesRange(component)) return;
            const Range part = component.elemClass().expectedRange(component);
            if (part.high[kX] >= part.low[kX]) range.merge(part);
        });
        // The components that could be read say nothing of the whole, so the header keeps its own range.
        if (designFile_readFailed(walked)) return header.getRange();
    }
    return range.high[kX] >= range.low[kX] ? range : header.getRange();
}

// A walk visits the components of nested headers itself, so such a header has nothing to add.
Range CGrp::expectedRange(const ElementContext& header) const {
    return hasComponents(header) ? kEmptyRange : computeRange(header);
}

// ---- Showing, checking and repairing ----

void CGrp::print(const ElementContext& header, const DisplaySettings& settings) const {
    AbsPoint::print(header, settings);
    if (settings.shows(Qualifier::NumberOf) && header.size() >= sizeof(ComplexHeader)) {
        term_output(kCGrp<"WID">, wordsInDescription(header));
    }
}

TypeSet CGrp::componentTypes() const { return kGroupComponentTypes; }

bool CGrp::acceptsComponent(const ElementContext&, const ElementContext& candidate) const {
    return candidate.isComplex();
}

VerifyVerdict CGrp::verify(const ElementContext& header, const VerifySettings& settings) const {
    VerifyVerdict verdict = AbsPoint::verify(header, settings);
    if (verdict.ignored() || header.size() < kMinCheckedSize) return verdict;

    const u32 words = wordsInDescription(header);
    if (words > kMaxWordsInDescription) verdict.report(kDgn<"WIDBIG">);
    if (words == 0) {
        verdict.report(kDgn<"WIDZERO">);
    } else if (!hasComponents(header)) {
        if (!mayBeEmpty(header)) verdict.report(kDgn<"WIDSML">);
    } else if (ComponentWalk::isPossible(header)) {
        verdict.raise(verifyExtent(header));
    }
    return verdict;
}

VerifyVerdict CGrp::verifyExtent(const ElementContext& header) const {
    const Components components = gatherComponents(header);
    VerifyVerdict verdict = verifyComponent(header, components.statistics);
    if (designFile_checkNestOverflow(header)) verdict.report(kDgn<"WIDOVF">);

    const CondValue status = components.status;
    const u32 total = header.size() + components.statistics.bytes;
    if (status.ok() && complexSize(header) < total) verdict.report(kDgn<"WIDWHOLE">);
    const bool endIsKnown = status.ok() || status == kDgn<"EOD">;
    if (endIsKnown && complexSize(header) != total) {
        verdict.report(kDgn<"WID">, wordsInDescription(header), (total - descriptionStart()) / kWordSize);
    }

    if (status == kDgn<"EOD">) {
        verdict.report(kDgn<"EODCMPX">);
    } else if (status == kFs<"EOF">) {
        verdict.report(kDgn<"EOFCMPX">);
    } else if (!status.ok()) {
        verdict.reportAs(kDgn<"FTLELEM">, status);
    }
    return verdict;
}

VerifyVerdict CGrp::verifyComponent(const ElementContext&, const ElementStatistics& components) const {
    TypeSet foreign = components.types;
    const TypeSet allowed = componentTypes();
    for (size_t i = 0; i < foreign.words.size(); ++i) foreign.words[i] &= ~allowed.words[i];

    VerifyVerdict verdict;
    if (foreign != TypeSet{}) verdict.report(kDgn<"ETYPHDCM">, bitVec_format(foreign, 0, kTypeCount));
    return verdict;
}

bool CGrp::fix(ElementContext& header, const RepairActions& actions) const {
    if (header.size() < kMinCheckedSize || !hasComponents(header) || !ComponentWalk::isPossible(header)) {
        return AbsPoint::fix(header, actions);
    }

    // The header takes nothing from a stranger: not its bytes, its range, or a place in the count.
    const Components components = gatherComponents(header);
    if (components.endInStranger) {
        RepairActions ownActions = actions;
        ownActions[RepairKeyword::Erngbad] = RepairAction::Ignore;
        return AbsPoint::fix(header, ownActions);
    }

    const bool fixed = AbsPoint::fix(header, actions);
    if (header.nestDepth() > kMaxRepairedDepth) return fixed;
    bool changed = fixComponent(header, components.statistics);
    const u32 total = header.size() + components.statistics.bytes;
    if (components.status.ok() && complexSize(header) < total) {
        changed |= ehdr_repaired(setComplexSize(header, total), kDgn<"WIDWHOLE">);
    }
    return writeIf(changed, header) || fixed;
}

}  // namespace qrx::kez
