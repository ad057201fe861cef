// Checking and repairing the elements that open a design file. file_header_print.cpp shows them.
#include "kez/elements/classes/file_header.h"

#include <cmath>

#include "kez/elements/classes/placement.h"
#include "kez/elements/design_file.h"
#include "tools/str_util.h"

namespace qrx::kez {
namespace {

// Places in the file, counted from 1: quickCheck expects the digitizer setup second and the level
// symbology third.
constexpr u32 kDigitizerNumber = 2;
constexpr u32 kLevelSymbologyNumber = 3;

// A counter of the header: the next free number, which may not lie below its base.
struct Counter {
    // Member pointers let verify, fix and storeCounters share one table, so a further counter
    // needs only another row.
    ul16 DesignFileHeader::*next;
    ul16 DesignFileHeader::*base;
    // The value the open file works with. storeCounters copies it into the header's next number.
    u32 FileHeaderValues::*inForce;
    CondValue problem;

    bool isBad(const DesignFileHeader& header) const { return header.*next < header.*base; }
};

constexpr Counter kCounters[] = {
    {&DesignFileHeader::grafic, &DesignFileHeader::graphicGroupBase, &FileHeaderValues::grafic, kDgn<"DHGGBAD">},
    {&DesignFileHeader::canode, &DesignFileHeader::nodeNumberBase, &FileHeaderValues::canode, kDgn<"DHNNBAD">},
};

struct AttachedFile {
    DgnFileSpec DesignFileHeader::*spec;
    std::string_view name;

    // An empty name passes, as there is no character to object to. A blank or a hyphen does not.
    bool isBad(const DesignFileHeader& header) const {
        return !std::ranges::all_of(dgnWord_getFileSpec(header.*spec), [](char c) {
            return strUtil_isLetterOrDigit(c) || std::string_view(".:_[,]").find(c) != std::string_view::npos;
        });
    }
};

constexpr AttachedFile kAttachedFiles[] = {
    {&DesignFileHeader::cellLibrary, "celfil"},
    {&DesignFileHeader::parentFile, "parent"},
    {&DesignFileHeader::userCommandIndex, "ucxlib"},
    {&DesignFileHeader::databaseFile, "torbfl"},
};

bool hasBadUnits(const DesignFileHeader& header) {
    return header.masterUnits == 0 || header.subUnitsPerMaster == 0 || header.unitsPerSubUnit == 0;
}

// A full turn either way is still accepted.
bool hasBadAngle(const DesignFileHeader& header) { return std::abs(header.activeAngle) > kDegreesPerTurn; }
bool hasBadLevel(const DesignFileHeader& header) {
    return header.activeLevel == 0 || header.activeLevel >= kLevelCount;
}

// The repairs of the elements that use the counter raise it again. A header further on has no say in the file's.
bool restart(ElementContext& element, const Counter& counter) {
    // Base 0 and next 1 satisfy isBad's rule again. The second store is tried only if the first
    // succeeds.
    const auto& header = element.as<DesignFileHeader>();
    if (element.number() == 1) element.file().header.*counter.inForce = 1;
    return element.store(header.*counter.base, 0) && element.store(header.*counter.next, 1);
}

// Adds to a verdict that the element stands on one of two levels.
VerifyVerdict checkLevel(VerifyVerdict verdict, const ElementContext& element, int usualLevel) {
    // Takes the verdict of the base class and hands it on, so a caller can wrap its own check
    // around the inherited one. An ignored verdict stays as it is.
    if (!verdict.ignored() && element.level() != usualLevel && element.level() != kExtendedHeaderLevel) {
        verdict.report(kDgn<"ELVLBAD">, element.type(), element.level());
    }
    return verdict;
}

// Adds to a quick verdict that the element is the one of this number.
VerifyVerdict checkNumber(VerifyVerdict verdict, const ElementContext& element, u32 number) {
    if (!verdict.ignored() && element.number() != number) verdict.raise(kDgn<"BADELEM">);
    return verdict;
}

}  // namespace

// ---- The header ----

Range DgnHdr::computeRange(const ElementContext& element) const {
    Range range = NGElem::computeRange(element);
    // The stored low x is put back, so the computed range cannot differ from the element's there.
    range.low[kX] = element.getRange().low[kX];
    return range;
}

VerifyVerdict DgnHdr::verify(const ElementContext& element, const VerifySettings& settings) const {
    return checkLevel(NGElem::verify(element, settings), element, kFileHeaderLevel);
}

VerifyVerdict MainDgnHdr::verify(const ElementContext& element, const VerifySettings& settings) const {
    // The base class goes first, since an element that it ignores gets no check of its settings.
    VerifyVerdict verdict = DgnHdr::verify(element, settings);
    if (verdict.ignored()) return verdict;

    const auto& header = element.as<DesignFileHeader>();
    if (hasBadUnits(header)) verdict.report(kDgn<"DHWUBAD">);
    if (hasBadAngle(header)) verdict.report(kDgn<"DHAABAD">);
    if (hasBadLevel(header)) verdict.report(kDgn<"DHLVBAD">);
    for (const Counter& counter : kCounters) {
        if (counter.isBad(header)) verdict.report(counter.problem);
    }
    for (const AttachedFile& file : kAttachedFiles) {
        if (file.isBad(header)) verdict.report(kDgn<"DHFLBAD">, file.name);
    }
    return verdict;
}

// Nothing tells what the working units should be, so they are left alone.
bool MainDgnHdr::fix(ElementContext& element, const RepairActions& actions) const {
    const bool fixed = DgnHdr::fix(element, actions);
    const auto& header = element.as<DesignFileHeader>();
    // If this fails, none of the settings are touched and the result of the base class's repair
    // stands.
    if (!element.holds(header)) return fixed;

    bool changed = false;
    // The |= here and below evaluates its right side each time, so one repair does not keep the
    // next from running.
    if (hasBadAngle(header)) changed |= ehdr_repaired(element.store(header.activeAngle, 0.0), kDgn<"DHAABAD">);
    if (hasBadLevel(header)) changed |= ehdr_repaired(element.store(header.activeLevel, 1), kDgn<"DHLVBAD">);
    for (const Counter& counter : kCounters) {
        if (counter.isBad(header)) changed |= ehdr_repaired(restart(element, counter), counter.problem);
    }
    for (const AttachedFile& file : kAttachedFiles) {
        if (!file.isBad(header)) continue;
        // Clears just the first item of the name and leaves the rest of the stored specification
        // as it was.
        changed |= ehdr_repaired(element.store((header.*file.spec).name.front(), 0), kDgn<"DHFLBAD">, file.name);
    }
    // writeIf has to come first: with the operands swapped, a repair by the base class would
    // short-circuit it and these changes would not be written.
    return writeIf(changed, element) || fixed;
}

void MainDgnHdr::storeCounters(ElementContext& element) const {
    FileHeaderValues& values = element.file().header;
    // Clears the flag as it reads it, so a second call does nothing until the flag is set again.
    if (!std::exchange(values.headerChanged, false)) return;

    bool changed = false;
    for (const Counter& counter : kCounters) {
        changed |= element.store(element.as<DesignFileHeader>().*counter.next, values.*counter.inForce);
    }
    // One write serves both counters.
    writeIf(changed, element);
}

// ---- The digitizer setup and the level symbology ----

VerifyVerdict Dig::verify(const ElementContext& element, const VerifySettings& settings) const {
    // The digitizer setup belongs on level 0, though checkLevel also lets the extended header's
    // level pass.
    return checkLevel(NGElem::verify(element, settings), element, 0);
}

VerifyVerdict Dig::quickCheck(const ElementContext& element, const VerifySettings& settings) const {
    return checkNumber(NGElem::quickCheck(element, settings), element, kDigitizerNumber);
}

Range LevSym::computeRange(const ElementContext& element) const {
    // The record keeps its flags where the high z of the range would be. Handing back the stored
    // value there keeps them intact when the range is written, so do not replace it with a
    // computed one.
    return {kLowestPoint, {kMinCoordinate, kMinCoordinate, element.getRange().high[kZ]}};
}

VerifyVerdict LevSym::quickCheck(const ElementContext& element, const VerifySettings& settings) const {
    return checkNumber(NGElem::quickCheck(element, settings), element, kLevelSymbologyNumber);
}

}  // namespace qrx::kez
