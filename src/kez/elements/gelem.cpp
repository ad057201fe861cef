/*
 * Supplies the checks, repairs and range rules that graphic and non-graphic element classes share.
 * Verify, quickCheck, fix and statistics run the base class first and add their own findings to
 * its result. What GElem::verify reports under a code, apart from an unwanted level, GElem::fix
 * repairs under the same condition, provided that the actions assign that code's keyword.
 */
#include "kez/elements/gelem.h"

#include "kez/elements/design_file.h"

namespace qrx::kez {
namespace {

// Cells have no level of their own.
bool isOnUnwantedLevel(const ElementContext& element, const VerifySettings& settings) {
    return settings.checksLevels && element.type() > kCellType &&
           !bitVec_test(settings.levels, static_cast<size_t>(element.level()));
}

// Looks only at the axes the file has, so a third axis in a plane file cannot fail the check.
bool hasInvertedRange(const ElementContext& element) {
    const Range range = element.getRange();
    for (size_t axis = 0; axis < element.axisCount(); ++axis) {
        if (range.low[axis] > range.high[axis]) return true;
    }
    return false;
}

}  // namespace

// ---- Graphic elements ----

Range GElem::computeRange(const ElementContext& element) const {
    Range range = element.getRange();
    // Merging with the same corners exchanged sets each inverted axis right: low 10 and high 4
    // become low 4 and high 10.
    range.merge({element.getRange().high, element.getRange().low});
    return range;
}

std::string_view GElem::levelName(const ElementContext& element) const {
    const auto& names = element.file().tables.levelNames;
    const auto found = names.find(element.level());
    return found == names.end() ? std::string_view() : found->second.name;
}

void GElem::statistics(const ElementContext& element, ElementStatistics& totals) const {
    DHdr::statistics(element, totals);
    const Range range = element.getRange();
    // Both corners go in as points, so an inverted range still widens the total by its full span.
    dgnWord_extendRange3d(totals.range, range.low);
    dgnWord_extendRange3d(totals.range, range.high);
}

VerifyVerdict GElem::verify(const ElementContext& element, const VerifySettings& settings) const {
    VerifyVerdict verdict = DHdr::verify(element, settings);
    if (verdict.ignored()) return verdict;
    if (isOnUnwantedLevel(element, settings)) verdict.report(kDgn<"ELVLUSER">, element.level());
    // The level stands in the first word and could be judged before this. Properties, graphic
    // group and class need the display header.
    if (!hasDisplayHeader(element)) return verdict;

    if (isSimpleGraphic() && testProperties(element, property::kLocked)) verdict.report(kDgn<"PROPLOCK">);
    if (isSimpleGraphic() && element.level() == 0) verdict.report(kDgn<"ELVLDSP0">);

    const auto group = static_cast<u32>(graphicGroup(element));
    const u32 grafic = element.fileHeader().grafic;
    // The counter names the next free group, so a group equal to it is already too high: 50 is
    // reported when the counter is 50.
    if (group >= grafic) verdict.report(kDgn<"GGRPHIGH">, group, grafic);

    const int number = elementClass(element);
    if (number > kLastKnownClass) verdict.report(kDgn<"CLSBAD">, number);
    return verdict;
}

// Uses only the first words and the range, so it needs no display header, and it sums up in broad
// codes what verify reports singly.
VerifyVerdict GElem::quickCheck(const ElementContext& element, const VerifySettings& settings) const {
    VerifyVerdict verdict = DHdr::quickCheck(element, settings);
    if (isOnUnwantedLevel(element, settings)) verdict.raise(kDgn<"USER">);
    if (hasInvertedRange(element) || (isSimpleGraphic() && element.level() == 0)) verdict.raise(kDgn<"ABELEM">);
    return verdict;
}

bool GElem::fix(ElementContext& element, const RepairActions& actions) const {
    bool fixed = DHdr::fix(element, actions);
    if (!hasDisplayHeader(element)) return fixed;

    // Repairs to the element's copy are gathered here and written once at the end. Those that
    // reach the file by another way count in fixed instead.
    bool changed = false;
    if (isSimpleGraphic() && actions.assigns(RepairKeyword::Elvldsp0) && element.level() == 0) {
        changed |= ehdr_repaired(setLevel(element, 1), kDgn<"ELVLDSP0">);
    }
    if (isSimpleGraphic() && actions.assigns(RepairKeyword::Proplock) && testProperties(element, property::kLocked)) {
        changed |= ehdr_repaired(clearProperties(element, property::kLocked), kDgn<"PROPLOCK">);
    }
    if (const int number = elementClass(element); actions.assigns(RepairKeyword::Clsbad) && number > kLastKnownClass) {
        changed |= ehdr_repaired(setElementClass(element, 0), kDgn<"CLSBAD">, number);
    }

    const auto group = static_cast<u32>(graphicGroup(element));
    const u32 grafic = element.fileHeader().grafic;
    if (actions.assigns(RepairKeyword::Ggrphigh) && group >= grafic) {
        // The cure is to raise the file's counter, not to change the element, so this alone causes
        // no write of it. The report still shows the old counter, which was read beforehand.
        const bool raised = designFile_raiseCounter(element.file(), &FileHeaderValues::grafic, group);
        fixed |= ehdr_repaired(raised, kDgn<"GGRPHIGH">, group, grafic);
    }
    // The write comes first in the expression, since an earlier repair in fixed would otherwise
    // skip it.
    return writeIf(changed, element) || fixed;
}

// ---- Non-graphic elements ----

// These span either the whole design plane or nothing.
Range NGElem::computeRange(const ElementContext& element) const {
    // The high x alone decides: at the greatest coordinate the range becomes the whole plane, and
    // with any other value both corners are the lowest point.
    return {kLowestPoint, element.getRange().high[kX] == kMaxCoordinate ? kHighestPoint : kLowestPoint};
}

VerifyVerdict NGElem::verify(const ElementContext& element, const VerifySettings& settings) const {
    VerifyVerdict verdict = EHdr::verify(element, settings);
    if (!verdict.ignored() && element.inCellLibrary()) verdict.report(kDgn<"ETYPFTYP">);
    return verdict;
}

NestingCheck NGElem::checkNesting(const ElementContext& element) const {
    NestingCheck check{.placeJudged = true};
    // The complex bit is the element's own claim, while nesting follows from the headers passed on
    // the way to it. Either can be wrong without the other, so both are reported.
    if (element.isComplex()) check.verdict.report(kDgn<"CBITUNST">);
    if (element.isNested()) check.verdict.report(kDgn<"NESTNEVR">, element.type());
    return check;
}

VerifyVerdict NGElem::quickCheck(const ElementContext& element, const VerifySettings& settings) const {
    VerifyVerdict verdict = EHdr::quickCheck(element, settings);
    if (element.inCellLibrary()) verdict.raise(kDgn<"IVELEM">);
    return verdict;
}

VerifyVerdict NGElem::checkSizePlausible(const ElementContext& element) const {
    // The data must fill the element exactly; bytes left over behind it, such as linkages, make it
    // implausible.
    return dataSize(element) == element.size() ? kDgn<"GOODELEM"> : kDgn<"IVELEM">;
}

}  // namespace qrx::kez
