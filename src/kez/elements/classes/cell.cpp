/*
 * Names, prints, checks and repairs cells, whose headers repeat in two masks the classes and
 * levels that their components use. Verification and repair come in pairs that share their tests,
 * so that a repair acts on what the check reports. The masks are compared with statistics gathered
 * from the components, while names are looked up in the file's cell table, which the index method
 * of the definitions fills. That table must therefore be built before duplicates, references or
 * nested definitions can be judged. Definitions and plain cells build on the same base but differ
 * in what a missing component means.
 */
#include "kez/elements/classes/cell.h"

#include "kez/elements/classes/placement.h"
#include "kez/elements/design_file.h"
#include "kez/support/terminal.h"
#include "kez/support/wildcard.h"

namespace qrx::kez {
namespace {

// Sets bits 0 up to and including the last known class: if that were 3, 2 << 3 is 16, and 15 has
// bits 0 to 3.
constexpr u16 kKnownClasses = (2u << kLastKnownClass) - 1;

// Cut to 16 bits, the width of the class mask in the cell header, so that the two can be compared
// directly.
u16 classesOf(const ElementStatistics& components) { return static_cast<u16>(components.classes.words[0]); }
u64 levelsOf(const ElementStatistics& components) { return bitVec_toMask(components.levels); }

// Level 0 is masked out of the difference: 0b101 and 0b100 count as the same levels, 0b110 and
// 0b100 do not.
bool sameLevels(u64 first, u64 second) { return ((first ^ second) & kDrawnLevels) == 0; }

std::string listOrEmpty(u64 mask) { return mask == 0 ? msgFac_format(kAbsCell<"EMPTY">) : absCell_maskList(mask); }

void queueMismatch(Message<"ss"> problem, u64 ofComponents, u64 ofHeader) {
    msgFac_queue(problem, absCell_maskList(ofComponents), listOrEmpty(ofHeader));
}

// Refuses a name that would not be read back.
bool storeName(ElementContext& cell, const Rad50CellName& field, std::string_view name) {
    // The name goes through a packed copy and back before the cell is touched. The field has two
    // words of three characters each, and the character set is small, so a name may not survive
    // packing. If it comes back different, the result is false and nothing is stored.
    Rad50CellName packed;
    dgnWord_putRad50Text(packed, name);
    return CellName(dgnWord_getRad50Text(packed)) == CellName(name) && cell.store(field, packed);
}

}  // namespace

// Numbers start at 0, so bit n is printed as n: 0xE6 has bits 1, 2, 5, 6 and 7 and gives
// "1,2,5-7". Class masks go through here as well, widened to 64 bits.
std::string absCell_maskList(u64 mask) { return bitVec_format(bitVec_fromMask(mask), 0, kLevelCount); }

// ---- AbsCell ----

std::string AbsCell::displayName(const ElementContext& cell) const {
    // A name of six spaces is not empty, yet shows nothing, so it too is printed as "noname".
    constexpr std::string_view kBlankName = "      ";
    const CellName own = cellName(cell);
    const bool isNamed = !own.empty() && own.text() != kBlankName;
    return text_format("%s (%s)", name(), isNamed ? own.text() : msgFac_text(kAbsCell<"NONAME">));
}

std::string AbsCell::viewName(const ElementContext& cell) const {
    // The call names its class on purpose: LibCel overrides displayName to call viewName, and a
    // virtual call here would never end.
    std::string plain = AbsCell::displayName(cell);
    if (!testProperties(cell, property::kViewIndependent)) return plain;
    // Reached by view independent cells alone. Those that are also non-snappable get "vi - "
    // before the name, the others "point ".
    return msgFac_format(testProperties(cell, property::kNonSnappable) ? kAbsCell<"VI"> : kAbsCell<"POINT">, plain);
}

void AbsCell::printMasks(const ElementContext& cell) {
    term_output(kAbsCell<"CLASSES">, listOrEmpty(classMask(cell)));
    term_output(kAbsCell<"LEVELS">, absCell_maskList(levelMask(cell)));
}

bool AbsCell::match(const ElementContext& cell, const SearchCriteria& criteria) const {
    if (!CGrp::match(cell, criteria)) return false;
    // The name is compared only when the search asks for it, and a result of 0 means that it
    // matches.
    return !criteria.asks(Criterion::CellName) ||
           wideText_matchNoCase(wideText_widen(cellName(cell).text()), criteria.cellName) == 0;
}

void AbsCell::addLevels(const ElementContext& cell, ElementStatistics& totals) {
    totals.levels |= bitVec_fromMask(levelMask(cell));
}

VerifyVerdict AbsCell::verifyComponent(const ElementContext& cell, const ElementStatistics& components) const {
    VerifyVerdict verdict = CGrp::verifyComponent(cell, components);
    // Without components there is nothing to compare the masks with. A reference in a library, for
    // one, has masks but no components.
    if (components.count == 0) return verdict;

    const CondValue mismatch = cell.type() == kLibraryCellType ? kDgn<"ICELEM"> : kDgn<"IRELEM">;
    const u16 classes = classesOf(components);
    // Classes are not compared inside a cell library, but levels are. The queued message does not
    // touch the verdict, so the verdict is raised separately.
    if (!cell.inCellLibrary() && classes != classMask(cell)) {
        queueMismatch(kDgn<"CCLMHDCM">, classes, classMask(cell));
        verdict.raise(mismatch);
    }
    // Looks at what the components use, not at the header's mask, and applies in libraries too.
    if (const u64 unknown = classes & ~u64{kKnownClasses}) verdict.report(kDgn<"CCLMBAD">, absCell_maskList(unknown));
    if (!sameLevels(levelsOf(components), levelMask(cell))) {
        queueMismatch(kDgn<"CLVMHDCM">, levelsOf(components), levelMask(cell));
        verdict.raise(mismatch);
    }
    return verdict;
}

bool AbsCell::fixComponent(ElementContext& cell, const ElementStatistics& components) const {
    if (components.count == 0) return false;
    // A copy, not a reference: the setters overwrite the masks in the cell, and the messages still
    // need the old values afterwards.
    const CellMasks old = masks(cell);
    // Classes beyond the known ones are dropped here, so a repair does not write their bits into
    // the header.
    const u16 classes = classesOf(components) & kKnownClasses;
    const u64 levels = levelsOf(components);

    bool changed = false;
    if (!cell.inCellLibrary() && classes != old.classes && setClassMask(cell, classes)) {
        queueMismatch(kDgn<"CCLMHDCM">, classes, old.classes);
        changed = true;
    }
    // A difference in level 0 alone does not cause a store. When another level differs, the whole
    // mask of the components is stored, bit 0 included.
    if (!sameLevels(levels, old.levels) && setLevelMask(cell, levels)) {
        queueMismatch(kDgn<"CLVMHDCM">, levels, old.levels);
        changed = true;
    }
    return changed;
}

bool AbsCell::isInsideOwnDefinition(const ElementContext& cell, const CellRecord& definition) {
    // The offset in the file identifies the definition. Only the nearest header counts, so a cell
    // nested one header deeper gives false.
    return cell.isNested() && cell.enclosingHeader()->offset == definition.offset;
}

bool AbsCell::deleteIfVoid(ElementContext& cell, const RepairActions& actions) const {
    // The order matters: the deletion is tried last, once the actions allow it and the cell is
    // known to have no components.
    return actions.discards(RepairKeyword::Celdvoid) && !hasComponents(cell) &&
           ehdr_repaired(deleteElement(cell).ok(), kDgn<"CELDVOID">);
}

VerifyVerdict AbsCell::verifyLevel(const ElementContext& cell) {
    VerifyVerdict verdict;
    if (cell.level() != 0) verdict.report(kDgn<"ELVLBAD">, cell.type(), cell.level());
    return verdict;
}

// The check itself decides whether there is anything to repair. The setter is virtual, and the
// overrides of LibCel and Cell accept level 0 and refuse the rest.
bool AbsCell::fixLevel(ElementContext& cell) const { return !verifyLevel(cell).good() && setLevel(cell, 0); }

// ---- CellDefinition ----

void CellDefinition::index(const ElementContext& cell, DesignTables& tables) const {
    // A definition in the wrong kind of file is left out, so no name is resolved to it. The offset
    // stored here is what later lookups use to tell one definition from another.
    if (fitsFileType(cell)) tables.cells.add({cellName(cell), levelMask(cell), classMask(cell), cell.offset()});
}

std::optional<u32> CellDefinition::earlierDefinition(const ElementContext& cell) const {
    const CellName own = cellName(cell);
    if (own.empty() || !fitsFileType(cell)) return std::nullopt;
    const CellRecord* first = designFile_findCell(cell.file(), own);
    // A first definition at the cell's own offset is the cell itself. With definitions of one name
    // at offsets 1000 and 5000, the one at 5000 gets the element number of the other, and the one
    // at 1000 gets nothing.
    if (!first || first->offset >= cell.offset()) return std::nullopt;
    return designFile_numberAt(cell.file(), first->offset);
}

VerifyVerdict CellDefinition::verifyDefinition(const ElementContext& cell) const {
    VerifyVerdict verdict;
    if (!fitsFileType(cell)) {
        // In the wrong kind of file this is the one problem reported. An element too short for its
        // fixed data is not judged further here either, as its name could not be read.
        verdict.report(kDgn<"ETYPFTYP">);
    } else if (cell.size() >= fixedDataSize(cell)) {
        if (!hasComponents(cell)) verdict.report(kDgn<"CELDVOID">);
        if (const std::optional<u32> first = earlierDefinition(cell)) {
            verdict.report(kDgn<"CELDDUP">, cellName(cell).text(), *first);
        }
    }
    return verdict;
}

bool CellDefinition::fixDefinition(ElementContext& cell, const RepairActions& actions) const {
    // A void cell is gone after this, so the test for duplicates must not follow.
    if (deleteIfVoid(cell, actions)) return true;
    if (!actions.discards(RepairKeyword::Celddup)) return false;

    // Both values are fetched before the deletion, because the message needs them after it.
    const std::optional<u32> first = earlierDefinition(cell);
    const CellName own = cellName(cell);
    return first && ehdr_repaired(deleteElement(cell).ok(), kDgn<"CELDDUP">, own.text(), *first);
}

// ---- LibCel ----

PackedCellName LibCel::packedCellName(const ElementContext& cell) const { return PackedCellName(record(cell).name); }

bool LibCel::setCellName(ElementContext& cell, std::string_view name) const {
    return storeName(cell, record(cell).name, name);
}

// A cell that claims the whole design plane keeps it.
Range LibCel::computeRange(const ElementContext& cell) const {
    const Range stored = cell.getRange();
    // The x limits alone decide. A cell that spans the full x axis gets the full range on the
    // other axes too.
    const bool isUnbounded = stored.low[kX] == kMinCoordinate && stored.high[kX] == kMaxCoordinate;
    return isUnbounded ? kFullRange : CellDefinition::computeRange(cell);
}

std::string LibCel::cellTypeName(const ElementContext& cell) const {
    constexpr CondValue kGraphic = kLibCel<"CTYP0">;
    // The cast makes a negative type very large, so it falls outside the series like one above 6.
    // Both are then printed as numbers: -1 gives "-1", and 7 gives "7".
    const std::optional<CondValue> row =
        msgFac_rowOfSeries(kGraphic, kLibCel<"CTYP6">, static_cast<u32>(cellType(cell)));
    if (!row) return text_format("%d", cellType(cell));
    if (row == kGraphic && testProperties(cell, property::kViewIndependent)) {
        return msgFac_format(kLibCel<"POINT">, msgFac_text(kGraphic));
    }
    return msgFac_format(*row);
}

void LibCel::print(const ElementContext& cell, const DisplaySettings& settings) const {
    CellDefinition::print(cell, settings);
    // The level mask lies behind the cell type and the class mask, so an element that reaches it
    // holds all three. The description comes later still and has its own test.
    if (settings.shows(Qualifier::Parameters) && cell.reaches(record(cell).masks.levels)) {
        term_output(kLibCel<"TYPE">, cellTypeName(cell));
        printMasks(cell);
    }
    if (settings.shows(Qualifier::Text) && cell.reaches(record(cell).description)) {
        term_output(kLibCel<"DESCR">, description(cell));
    }
}

VerifyVerdict LibCel::verify(const ElementContext& cell, const VerifySettings& settings) const {
    VerifyVerdict verdict = CellDefinition::verify(cell, settings);
    if (verdict.ignored()) return verdict;

    verdict.raise(verifyLevel(cell));
    verdict.raise(verifyDefinition(cell));
    // A missing name is reported only where the record is complete and the file is a library;
    // elsewhere the wrong file type has already been reported.
    if (fitsFileType(cell) && cell.holds(record(cell)) && cellName(cell).empty()) verdict.report(kDgn<"CNAMNULL">);
    return verdict;
}

VerifyVerdict LibCel::quickCheck(const ElementContext& cell, const VerifySettings& settings) const {
    VerifyVerdict verdict = CellDefinition::quickCheck(cell, settings);
    if (!verdict.ignored() && !fitsFileType(cell)) verdict.raise(kDgn<"IVELEM">);
    return verdict;
}

bool LibCel::fix(ElementContext& cell, const RepairActions& actions) const {
    bool changed = CellDefinition::fix(cell, actions);
    // The repairs below read and change fields of the record, so an element too short for it keeps
    // what the base class did.
    if (!cell.holds(record(cell))) return changed;

    changed |= fixDefinition(cell, actions);
    changed |= writeIf(fixLevel(cell), cell);
    return changed;
}

// ---- Cell ----

PackedCellName Cell::packedCellName(const ElementContext& cell) const {
    // The plane record serves for 3D cells too, since the name comes before the first field whose
    // size depends on the dimension.
    return PackedCellName(cell.as<CellHeaderRecord<Plane>>().name);
}

bool Cell::setCellName(ElementContext& cell, std::string_view name) const {
    return storeName(cell, cell.as<CellHeaderRecord<Plane>>().name, name);
}

std::optional<size_t> Cell::originData(const ElementContext& cell) const {
    // The points before the origin grow with the dimension, so it is at byte 84 in a 2D file and
    // at byte 112 in a 3D one.
    return cell.is3d() ? offsetof(CellHeaderRecord<Space>, origin) : offsetof(CellHeaderRecord<Plane>, origin);
}

// A cell cannot hold one of its own name, so that is where the next placement of it begins.
bool Cell::acceptsComponent(const ElementContext& cell, const ElementContext& candidate) const {
    // The name matters only between two plain cells. Any other complex element is taken in, and
    // one that is not complex is refused.
    return candidate.isComplex() && (candidate.type() != kCellType || cellName(candidate) != cellName(cell));
}

std::string Cell::displayName(const ElementContext& cell) const {
    // An orphan is shown without the view marks. A reference gets " ref" after its name, whichever
    // form that has.
    std::string shown = isOrphan(cell) ? msgFac_format(kCell<"ORPHAN">, AbsCell::displayName(cell)) : viewName(cell);
    if (isReference(cell)) shown += msgFac_text(kCell<"REF">);
    return shown;
}

void Cell::print(const ElementContext& cell, const DisplaySettings& settings) const {
    AbsCell::print(cell, settings);
    if (!isWhole(cell)) return;

    if (settings.shows(Qualifier::Parameters)) printMasks(cell);
    if (settings.shows(Qualifier::PointData)) absPoint_printOrigin(*this, cell, settings);
}

void Cell::statistics(const ElementContext& cell, ElementStatistics& totals) const {
    AbsCell::statistics(cell, totals);
    // The levels of a reference come from its mask, as it has no components to count. For a cell
    // with components the mask is not added.
    if (isReference(cell)) addLevels(cell, totals);
}

RangeCheck Cell::checkRange(const ElementContext& cell) const {
    const bool turnsWithView = testProperties(cell, property::kViewIndependent);
    // A view independent cell turns with the view, so its stored range is held to the tolerant
    // check rather than the strict one.
    return turnsWithView ? ehdr_checkRangeTolerant(cell) : ehdr_checkRangeStrict(cell);
}

// A cell without a name is an orphan, and so is one that brings its own components into a library.
bool Cell::lacksOrphanFlag(const ElementContext& cell) const {
    // The property kHole serves as the orphan flag on a cell header. A cell that has it already is
    // never reported as lacking it.
    return !isOrphan(cell) && (cellName(cell).empty() || (cell.inCellLibrary() && hasComponents(cell)));
}

VerifyVerdict Cell::verify(const ElementContext& cell, const VerifySettings& settings) const {
    VerifyVerdict verdict = AbsCell::verify(cell, settings);
    if (verdict.ignored() || !isWhole(cell)) return verdict;

    verdict.raise(verifyLevel(cell));
    const CellName own = cellName(cell);
    // A cell nested within its own name would never stop expanding. Orphans are exempt because
    // their name stands for no definition.
    if (!isOrphan(cell) && !own.empty() && designFile_findNestName(cell, own)) {
        verdict.report(kDgn<"CELRCURS">, own.text());
    }
    verdict.raise(cell.inCellLibrary() ? verifyInLibrary(cell) : verifyInDesign(cell));
    return verdict;
}

VerifyVerdict Cell::verifyInDesign(const ElementContext& cell) const {
    VerifyVerdict verdict;
    if (!hasComponents(cell)) verdict.report(kDgn<"CELDVOID">);
    if (lacksOrphanFlag(cell)) verdict.report(kDgn<"CELDORPF">);
    return verdict;
}

VerifyVerdict Cell::verifyInLibrary(const ElementContext& cell) const {
    VerifyVerdict verdict;
    if (!cell.isNested()) verdict.report(kDgn<"CELINEST">);
    if (lacksOrphanFlag(cell)) verdict.report(kDgn<"CELDORPF">);

    const CellName own = cellName(cell);
    const CellRecord* definition = own.empty() ? nullptr : designFile_findCell(cell.file(), own);
    // With components, the cell is a second body for a name already defined, unless it is flagged
    // as an orphan. The cell directly inside its own definition is left out here, as the search
    // through the nest in verify covers it. Without components, the cell is a reference: it is in
    // order if its definition exists, void if it is an orphan, and otherwise reported as not
    // found.
    if (hasComponents(cell)) {
        if (definition && !isOrphan(cell) && !isInsideOwnDefinition(cell, *definition)) {
            verdict.reportAs(kDgn<"ABELEM">, kDgn<"CELDDBLD">, own.text());
        }
    } else if (!definition && isOrphan(cell)) {
        verdict.report(kDgn<"CELDVOID">);
    } else if (!definition && !own.empty()) {
        verdict.report(kDgn<"CELDNFND">, own.text());
    }
    return verdict;
}

bool Cell::fixOrphanFlag(ElementContext& cell) const {
    // The missing flag is tested before it is set, since setting it makes the test false. If it
    // cannot be set, nothing is queued and the name stays.
    if (!lacksOrphanFlag(cell) || !setProperties(cell, property::kHole)) return false;
    msgFac_queue(kDgn<"CELDORPF">);

    const CellName own = cellName(cell);
    if (const CellRecord* definition = own.empty() ? nullptr : designFile_findCell(cell.file(), own)) {
        // Inside its own definition the cell also loses its name, which ends the recursion. A cell
        // DOOR elsewhere in the library keeps its name and is reported as a double of the
        // definition DOOR. The name was copied above, so the message can still show it.
        const bool lostName = isInsideOwnDefinition(cell, *definition) && setCellName(cell, "");
        msgFac_queue(lostName ? kDgn<"CELRCURS"> : kDgn<"CELDDBLD">, own.text());
    }
    return true;
}

bool Cell::fix(ElementContext& cell, const RepairActions& actions) const {
    bool changed = AbsCell::fix(cell, actions);
    if (!isWhole(cell)) return changed;

    changed |= writeIf(fixLevel(cell), cell);
    // Void cells are deleted in design files alone: in a library, a cell without components may be
    // a valid reference.
    changed |= !cell.inCellLibrary() && deleteIfVoid(cell, actions);
    changed |= writeIf(fixOrphanFlag(cell), cell);
    return changed;
}

}  // namespace qrx::kez
