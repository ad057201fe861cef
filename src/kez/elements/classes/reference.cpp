/*
 * Prints reference attachments and enters them in the design tables. RefFile::print starts with
 * the Group output, then tests that the element holds the whole record before its fields are read.
 * After that the parameters, placement, names and clip vertices follow, each part under its own
 * display qualifier. RefFile::index works apart from printing and shares just the two static
 * accessors of the class with it.
 */
#include "kez/elements/classes/reference.h"

#include "kez/elements/classes/flag_list.h"
#include "kez/elements/value_format.h"

namespace qrx::kez {
namespace {

// Both bits are set in the flags of a view that shows the reference.
constexpr u16 kViewInUse = 0x8080;

// clang-format off
constexpr FlagName kFbopts[] = {
    {0x0001, "multi-attach"},
    {0x0002, "1:1"},
    {0x0004, "slot-in-use"},
    {0x0008, "upd-fildgn"},
    {0x0010, "DB-diff"},
    {0x0020, "snap"},
    {0x0040, "locate"},
    {0x0080, "missing"},
    {0x8000, "Ref2d-Dgn3d"},
};

constexpr FlagName kFdopts[] = {
    {0x0001, "view-override"},
    {0x0002, "display"},
    {0x0004, "lines-with-width"},
};

// What a view draws in a quick form.
constexpr FlagName kFastFlags[] = {
    {0x0001, "CURVE"},
    {0x0002, "TEXT"},
    {0x0004, "", "FONT"},
    {0x4000, "CELL"},
};

// Read from the same view word as kFastFlags. The two tables have no bit in common, and neither
// has a row for the two bits of kViewInUse.
constexpr FlagName kDisplayFlags[] = {
    {0x0008, "WT"},
    {0x0010, "PAT"},
    {0x0020, "NODES"},
    {0x0040, "ED"},
    {0x0200, "GRID"},
    {0x0400, "LVL_SYMB"},
    {0x0800, "PT"},
    {0x1000, "CONSTR"},
    {0x2000, "DIM"},
};
// clang-format on

// "fast(CURVE,TEXT) display(WT)"
std::string viewText(u16 flags) {
    std::string text;
    const auto addGroup = [&](std::string_view title, std::span<const FlagName> names) {
        const std::string list = flagList_format(flags, names, ",");
        // A group without names adds nothing, not even its title, and the blank goes in only when
        // another group stands before it.
        if (!list.empty()) text += text_format("%s%s(%s)", text.empty() ? "" : " ", title, list);
    };
    addGroup("fast", kFastFlags);
    addGroup("display", kDisplayFlags);
    return text;
}

void printParameters(const ReferenceAttachment& reference) {
    term_output(kGroup<"REFFILATT">, reference.attachmentNumber);
    if (reference.fbopts != 0) term_output(kGroup<"REFFILFBOPTS">, flagList_format(reference.fbopts, kFbopts, ","));
    if (reference.fdopts != 0) term_output(kGroup<"REFFILFDOPTS">, flagList_format(reference.fdopts, kFdopts, ","));

    for (size_t view = 0; view < kViewCount; ++view) {
        const u16 flags = reference.viewFlags[view];
        // Both bits must be set: a word with 0x0080 but not 0x8000 gives 0x0080 here, which
        // differs from 0x8080, and the view is passed over.
        if ((flags & kViewInUse) != kViewInUse) continue;
        // Views are stored from 0 and shown from 1, so index 0 prints as view 1.
        term_output(kGroup<"REFFILVIEW">, view + 1);
        if (const std::string text = viewText(flags); !text.empty()) term_output("                   %s", text);
        term_output(kGroup<"REFFILLVLS">, bitVec_format(bitVec_fromMask(reference.viewLevels[view]), 0, kLevelCount));
    }
}

void printPlacement(const ElementContext& element, const DisplaySettings& settings) {
    const auto& reference = element.as<ReferenceAttachment>();
    const auto printOrigin = [&](CondValue heading, const DgnPoint3d& origin) {
        if (!settings.shows(Qualifier::PointData)) return;
        term_output(heading);
        valFmt_points3d(element, {&origin, 1}, settings);
    };

    printOrigin(kGroup<"REFFILRORG">, reference.referenceOrigin);
    if (settings.shows(Qualifier::Orientation)) {
        term_output(kGroup<"REFFILTMX">);
        if (element.is3d()) {
            valFmt_doublePoints3d(element, reference.transformation, settings);
        } else {
            // A 2D file packs four doubles from the start of the field, so its second row begins
            // at the third double. Through the declared 3D rows it would be read from the fourth,
            // hence the array is taken by offset.
            const size_t start = element.offsetOf(reference.transformation);
            valFmt_doublePoints2d(element, element.array<DgnDoublePoint2d>(start, element.axisCount()), settings);
        }
    }
    if (settings.shows(Qualifier::ScaleSize)) term_output(kGroup<"REFFILCNV">, reference.conversionFactor.get());
    printOrigin(kGroup<"REFFILMORG">, reference.masterOrigin);
}

}  // namespace

void RefFile::print(const ElementContext& element, const DisplaySettings& settings) const {
    Group::print(element, settings);
    const auto& reference = element.as<ReferenceAttachment>();
    // A record that is cut short gets no more than the Group output. Everything below reads fields
    // that may lie near its end.
    if (!element.holds(reference)) return;

    if (settings.shows(Qualifier::Text)) term_output(kGroup<"FILE">, reference.file.text());
    if (settings.shows(Qualifier::Parameters)) printParameters(reference);
    printPlacement(element, settings);
    if (settings.shows(Qualifier::Text)) {
        term_output(kGroup<"REFFILLNAME">, logicalName(element).empty() ? "<none>" : logicalName(element));
        if (reference.description.length > 0) term_output(kGroup<"REFFILDESCR">, reference.description.text());
    }

    const int clipCount = reference.clipVertexCount;
    if (settings.shows(Qualifier::NumberOf)) term_output(kGroup<"REFFILNCLIP">, clipCount);
    // The stored count is signed. Zero or a negative count must stop here, as the cast to size_t
    // below would turn -1 into an enormous number of vertices.
    if (settings.shows(Qualifier::PointData) && clipCount > 0) {
        valFmt_points2d(element, element.array<DgnPoint2d>(sizeof reference, static_cast<size_t>(clipCount)), settings);
    }
}

void RefFile::index(const ElementContext& element, DesignTables& tables) const {
    const auto [entry, isNew] = tables.references.try_emplace(attachmentNumber(element));
    // The first attachment with a number keeps the entry, and a later duplicate changes nothing.
    // The name is copied into a string because logicalName gives a view into the data of the
    // element.
    if (isNew) entry->second = {element.number(), std::string(logicalName(element))};
}

}  // namespace qrx::kez
