/*
 * Checks, measures and prints elements that hold data instead of graphics. The shared layers
 * compute a range from the stored one, report the complex bit and, for Group, object to elements
 * inside a cell library. The classes on top choose between record layouts by a format field, by
 * where the data ends or by the line style bits, and their print methods call the base first and
 * then add file names.
 */
#include "kez/elements/classes/group_data.h"

#include "kez/elements/linkage.h"
#include "kez/support/terminal.h"

namespace qrx::kez {

// ---- Layers ----

Range DHdrData::computeRange(const ElementContext& element) const {
    // Only two x coordinates of the stored range matter: they select one of three allowed results,
    // and the other coordinates are not copied. A low x of 0 gives all zeros; a low x of 5 with a
    // high x of 9 gives the whole design plane.
    const Range stored = element.getRange();
    if (stored.low[kX] == 0) return {};
    return {kLowestPoint, stored.high[kX] == kMinCoordinate ? kLowestPoint : kHighestPoint};
}

NestingCheck DHdrData::checkNesting(const ElementContext& element) const {
    NestingCheck check;
    // CellLibHdr overrides this, because there the same bit has another meaning and must not be
    // reported.
    if (element.isComplex()) check.verdict.report(kDgn<"CBITUNST">);
    return check;
}

VerifyVerdict Group::verify(const ElementContext& element, const VerifySettings& settings) const {
    VerifyVerdict verdict = DHdrData::verify(element, settings);
    // Once the base has marked the element as ignored, nothing more is reported about it.
    if (!verdict.ignored() && element.inCellLibrary()) verdict.report(kDgn<"ETYPFTYP">);
    return verdict;
}

VerifyVerdict Group::quickCheck(const ElementContext& element, const VerifySettings& settings) const {
    VerifyVerdict verdict = DHdrData::quickCheck(element, settings);
    if (!verdict.ignored() && element.inCellLibrary()) verdict.raise(kDgn<"IVELEM">);
    return verdict;
}

// ---- Patterns ----

u32 Pattern::dataSize(const ElementContext& element) const {
    // Any format other than 1 counts as the short form of 66 bytes.
    const bool isLong = element.as<PatternRecord>().format == PatternRecord::kLongForm;
    return isLong ? fixedDataSize(element) : sizeof(PatternRecord);
}

VerifyVerdict Pattern::checkSizePlausible(const ElementContext& element) const {
    // This compares sizes alone and does not look at the format field, which dataSize relies on.
    const bool isEitherForm = element.size() == sizeof(PatternRecord) || element.size() == fixedDataSize(element);
    return isEitherForm ? kDgn<"GOODELEM"> : kDgn<"BADELEM">;
}

// ---- Colour tables and font libraries ----

u32 ColourTable::dataSize(const ElementContext& element) const {
    // The form is told by where the data ends: 1090 bytes means the old layout with two file
    // names, and anything else is taken as the 872 byte layout with one.
    return isOldForm(element) ? sizeof(OldColourTableRecord) : sizeof(ColourTableRecord);
}

std::string ColourTable::displayName(const ElementContext& element) const {
    return isOldForm(element) ? text_format("%s (pre 8.6)", name()) : std::string(name());
}

void ColourTable::print(const ElementContext& element, const DisplaySettings& settings) const {
    Group::print(element, settings);
    if (!settings.shows(Qualifier::Text)) return;

    if (isOldForm(element)) {
        const auto& table = element.as<OldColourTableRecord>();
        storedText_printFileSpec(kGroup<"CTBRIGHT">, table.rightFile);
        storedText_printFileSpec(kGroup<"CTBLEFT">, table.leftFile);
    } else if (const auto& table = element.as<ColourTableRecord>(); element.holds(table)) {
        term_output(kGroup<"FILE">, table.file.text());
    }
}

VerifyVerdict ColourTable::verify(const ElementContext& element, const VerifySettings& settings) const {
    VerifyVerdict verdict = Group::verify(element, settings);
    // The old form can still be read and printed; it is only reported.
    if (!verdict.ignored() && isOldForm(element)) verdict.report(kDgn<"OLDFORMAT">);
    return verdict;
}

void FontLibrary::print(const ElementContext& element, const DisplaySettings& settings) const {
    constexpr u32 kSizeWithName = sizeof(DisplayHeader) + sizeof(StoredFileName::characters);
    Group::print(element, settings);
    if (settings.shows(Qualifier::Text) && element.size() >= kSizeWithName) {
        term_output(kGroup<"FILE">, storedText_get(element.array<char>(sizeof(DisplayHeader), element.size())));
    }
}

// ---- Coordinate systems and named views ----

std::string AuxCoord::displayName(const ElementContext& element) const {
    // Without a name linkage the pointer is null and the plain class name is used.
    const NameLinkage* linkage = linkage_find<NameLinkage>(element);
    return linkage ? text_format("%s (%s)", name(), dgnWord_getRad50Text(linkage->name)) : std::string(name());
}

// The bits that hold the line style of other elements give the format.
u32 NamedView::dataSize(const ElementContext& element) const {
    // Indexed by style, so style 3 means 600 bytes. An entry left out would silently become a size
    // of 0.
    constexpr std::array<u32, kStyleCount> kSizeOfFormat{174, 292, 410, 600, 646, 764, 882, 1072};
    return kSizeOfFormat[static_cast<size_t>(appearance(element).symbology.style())];
}

// ---- The header of a cell library ----

void CellLibHdr::print(const ElementContext& element, const DisplaySettings& settings) const {
    DHdrData::print(element, settings);
    const auto& header = element.as<CellLibraryHeader>();
    if (settings.shows(Qualifier::Text) && element.holds(header))
        storedText_printFileSpec(kGroup<"GDCLIBIDX">, header.indexFile);
}

// No property at all applies to it.
PropertyCheck CellLibHdr::checkProperties(u16 properties) const {
    constexpr u16 kAssigned = property::kAll & ~property::kReserved;
    // This calls DHdr directly and so passes over the check in DHdrData, which is replaced by the
    // stricter one below.
    PropertyCheck check = DHdr::checkProperties(properties);
    if ((properties & kAssigned) != 0) {
        // The bits are added to those that the base already wants cleared. Reserved bits are left
        // to the base.
        check.clear |= kAssigned;
        check.verdict.report(kDgn<"PROPINC">);
    }
    return check;
}

}  // namespace qrx::kez
