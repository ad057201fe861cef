/*
 * Prints, verifies and repairs shared cells, both definitions and instances. For an instance in a
 * design file, inheritedBy works out the class mask, level and level mask that its definition and
 * override bits call for, and compare sets them against the stored ones. Verification reports the
 * differences, and repair writes the inherited values when there are some, so the two follow the
 * same rules. Instances in a cell library are checked for their name, definition and nesting, but
 * get no repair here beyond that of GElem.
 */
#include "kez/elements/classes/shared_cell.h"

#include <bit>

#include "kez/elements/classes/flag_list.h"
#include "kez/elements/classes/placement.h"
#include "kez/elements/design_file.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

constexpr int kHighestLevel = kLevelCount - 1;

// For instances alone: in a definition the ComplexHeader takes up these bytes.
u16 overridesOf(const ElementContext& instance) { return instance.as<SharedInstanceRecord>().overrides; }

void printOverrides(u16 overrides) {
    if (overrides == 0) {
        term_output(kShCell<"NOOVERRIDE">);
        return;
    }
    const FlagName names[] = {
        {cell_override::kLevel, msgFac_text(kShCell<"LEVEL">)},
        {cell_override::kRelative, msgFac_text(kShCell<"RELATIVE">)},
        {cell_override::kClass, msgFac_text(kShCell<"CLASS">)},
        {cell_override::kColour, msgFac_text(kShCell<"COLOR">)},
        {cell_override::kWeight, msgFac_text(kShCell<"WEIGHT">)},
        {cell_override::kStyle, msgFac_text(kShCell<"STYLE">)},
        {cell_override::kAssociatedPoint, msgFac_text(kShCell<"ASSOCPNT">)},
    };
    term_output(kShCell<"OVERRIDES">, flagList_formatAsValue(overrides, names));
}

// Moves the levels so that the lowest of them is this one. None goes beyond the highest level.
u64 movedTo(u64 levels, int lowest) {
    // Levels 3 and 5 moved to 10 give a distance of 7, and so levels 10 and 12. The distance is
    // negative when the levels move down. An empty mask skips the loop and stays empty.
    const int distance = lowest - std::countr_zero(levels);
    u64 moved = 0;
    for (; levels != 0; levels &= levels - 1) {
        // Levels that would pass the highest one share its bit, so the result can have fewer
        // levels than the input.
        moved |= u64{1} << std::min(std::countr_zero(levels) + distance, kHighestLevel);
    }
    return moved;
}

// The values of an instance that follow from its definition.
struct Inherited {
    u16 classMask;
    // The lowest drawn level of the definition, or the instance's own when a level override is set
    // or the definition draws on none.
    int level;
    u64 levelMask;
};

// Starts from the masks of the definition and the instance's own level, then lets the override
// bits replace them. If kLevel and kRelative are both set, kLevel wins.
Inherited inheritedBy(const ElementContext& instance, const CellRecord& definition) {
    const u16 overrides = overridesOf(instance);
    const u64 drawnLevels = definition.levelMask & kDrawnLevels;

    Inherited inherited{definition.classMask, instance.level(), definition.levelMask};
    if ((overrides & cell_override::kClass) != 0) inherited.classMask = AbsCell::classMask(instance);
    if ((overrides & cell_override::kLevel) != 0) {
        inherited.levelMask = u64{1} << instance.level();
    } else if ((overrides & cell_override::kRelative) != 0) {
        // Moves the drawn levels alone, so any other bits of the definition's mask are dropped.
        // Without an override they stay in the mask.
        inherited.levelMask = movedTo(drawnLevels, instance.level());
    } else if (drawnLevels != 0) {
        inherited.level = std::countr_zero(drawnLevels);
    }
    return inherited;
}

// Verification passes these reports on, while ShCell::fix asks only whether there are any.
VerifyVerdict compare(const ElementContext& instance, std::string_view name, const Inherited& inherited) {
    const u16 classes = AbsCell::classMask(instance);
    const u64 levels = AbsCell::levelMask(instance);

    VerifyVerdict verdict;
    if (classes != inherited.classMask) {
        verdict.report(kDgn<"CCLMSHI">, name, absCell_maskList(classes), absCell_maskList(inherited.classMask));
    }
    if (instance.level() != inherited.level) verdict.report(kDgn<"ELVLSHI">, name, inherited.level, instance.level());
    if (levels != inherited.levelMask) {
        verdict.report(kDgn<"CLVMSHI">, name, absCell_maskList(levels), absCell_maskList(inherited.levelMask));
    }
    return verdict;
}

}  // namespace

// ---- Definitions ----

void ShCelD::print(const ElementContext& cell, const DisplaySettings& settings) const {
    CellDefinition::print(cell, settings);
    // body() reads through the instance record for a definition too. That works because both
    // records have the same size and end in the same body.
    if (settings.shows(Qualifier::Parameters) && cell.reaches(body(cell).masks.levels)) printMasks(cell);
    if (settings.shows(Qualifier::PointData) && cell.reaches(body(cell).origin)) {
        absPoint_printOrigin(*this, cell, settings);
    }
}

VerifyVerdict ShCelD::verify(const ElementContext& cell, const VerifySettings& settings) const {
    VerifyVerdict verdict = CellDefinition::verify(cell, settings);
    if (!verdict.ignored()) verdict.raise(verifyDefinition(cell));
    return verdict;
}

bool ShCelD::fix(ElementContext& cell, const RepairActions& actions) const {
    bool changed = CellDefinition::fix(cell, actions);
    // The |= doesn't short-circuit, so the definition is repaired even after the base class has
    // changed something. The display header is tested first.
    changed |= hasDisplayHeader(cell) && fixDefinition(cell, actions);
    return changed;
}

// ---- Instances ----

void ShCell::print(const ElementContext& cell, const DisplaySettings& settings) const {
    // Calls GElem directly and so passes over the cell layers between, as an instance has no
    // components of its own.
    GElem::print(cell, settings);
    if (settings.shows(Qualifier::Parameters) && cell.reaches(body(cell).masks.levels)) {
        printOverrides(overridesOf(cell));
        printMasks(cell);
    }
    if (settings.shows(Qualifier::PointData) && cell.reaches(body(cell).origin)) {
        absPoint_printOrigin(*this, cell, settings);
    }
}

void ShCell::statistics(const ElementContext& cell, ElementStatistics& totals) const {
    GElem::statistics(cell, totals);
    addLevels(cell, totals);
}

VerifyVerdict ShCell::verify(const ElementContext& cell, const VerifySettings& settings) const {
    VerifyVerdict verdict = GElem::verify(cell, settings);
    if (verdict.ignored() || !cell.holds(body(cell))) return verdict;

    verdict.raise(cell.inCellLibrary() ? verifyInLibrary(cell) : verifyInDesign(cell));
    return verdict;
}

VerifyVerdict ShCell::verifyInDesign(const ElementContext& cell) const {
    VerifyVerdict verdict;
    const CellName own = cellName(cell);
    // An instance within a cell of its own name would contain itself without end. The lookup of
    // the definition still follows, so both problems can be reported.
    if (!own.empty() && designFile_findNestName(cell, own)) verdict.report(kDgn<"CELRCURS">, own.text());

    if (const CellRecord* definition = designFile_findCell(cell.file(), own)) {
        verdict.raise(compare(cell, own.text(), inheritedBy(cell, *definition)));
    } else {
        verdict.report(kDgn<"CELDNFND">, own.text());
    }
    return verdict;
}

VerifyVerdict ShCell::verifyInLibrary(const ElementContext& cell) const {
    VerifyVerdict verdict;
    const CellName own = cellName(cell);
    const CellRecord* definition = designFile_findCell(cell.file(), own);
    // One problem at most is reported. The test for a missing definition has to come before
    // isInsideOwnDefinition, which is given the dereferenced pointer.
    if (own.empty()) {
        verdict.report(kDgn<"CNAMNULL">);
    } else if (!definition) {
        verdict.report(kDgn<"CELDNFND">, own.text());
    } else if (isInsideOwnDefinition(cell, *definition)) {
        verdict.report(kDgn<"CELRCURS">, own.text());
    }
    return verdict;
}

bool ShCell::fix(ElementContext& cell, const RepairActions& actions) const {
    const bool changed = GElem::fix(cell, actions);
    if (cell.inCellLibrary() || !cell.holds(body(cell))) return changed;

    const CellName own = cellName(cell);
    const CellRecord* definition = designFile_findCell(cell.file(), own);

    // Inside its own definition an instance would feed its levels back into it, and get more with every repair.
    if (!definition || designFile_findNestName(cell, own)) return changed;
    // Worked out by value before the setters run, because it depends on the level and class mask
    // that they overwrite.
    const Inherited inherited = inheritedBy(cell, *definition);
    if (compare(cell, own.text(), inherited).good()) return changed;

    // The setters are chained, so when one fails the later ones don't run and writeIf is given
    // false.
    return writeIf(setClassMask(cell, inherited.classMask) && setLevelMask(cell, inherited.levelMask) &&
                       setLevel(cell, inherited.level),
                   cell);
}

}  // namespace qrx::kez
