// How the settings in a design file's header and its level symbology are shown.
#include "kez/elements/classes/file_header.h"
#include "kez/elements/classes/flag_list.h"
#include "kez/elements/classes/stored_text.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

constexpr size_t kListIndent = 24;
// The last line of the level table takes what is left over: 63 levels would give twelve full lines
// and one of three.
constexpr size_t kLevelsPerLine = 5;

// clang-format off
constexpr FlagName kControlFlags[] = {
    {0x0001, "grid_lock"},
    {0x0002, "unit_lock"},
    {0x0004, "resv2"},
    {0x0008, "stream_dig", "point_dig"},
    {0x0010, "delay_pat"},
    {0x0020, "disp_aspect_ratio"},
    {0x0040, "resv6"},
    {0x0080, "resv7"},
    {0x0100, "inhibit_msg"},
    {0x0200, "inhibit_err"},
    {0x0400, "resv10"},
    {0x0800, "resv11"},
    {0x1000, "resv12"},
    {0x2000, "resv13"},
    {0x4000, "window_altered"},
    {0x8000, "overview"},
};

// A bit with two names adds text in either state, so a word of 0 still shows "solid, 2D_dgn,
// 2D_cel, inside_fence", while 0x0041 shows "hole, 3D_dgn, 2D_cel, inside_fence". Names appear in
// the order of the table, not in any order taken from the word.
constexpr FlagName kFbfdcnFlags[] = {
    {0x0001, "hole", "solid"},
    {0x0002, "scale_lock"},
    {0x0004, "tnode_lock"},
    {0x0008, "angle_lock"},
    {0x0010, "snap_lock"},
    {0x0020, "mirror_chars"},
    {0x0040, "3D_dgn", "2D_dgn"},
    {0x0080, "3D_cel", "2D_cel"},
    {0x0100, "lines_with_width"},
    {0x0200, "fence_clip_lock"},
    {0x0400, "graphic_group_lock"},
    {0x0800, "level_lock"},
    {0x1000, "assign_attr"},
    {0x2000, "resv13"},
    {0x4000, "attr_search"},
    {0x8000, "fence_overlap", "inside_fence"},
};

// With a word of 0 this table gives "std_locate, proj_snap", since the other bits have no name for
// the clear state.
constexpr FlagName kCntrl1Flags[] = {
    {0x0001, "user_help"},
    {0x0002, "bore_locate", "std_locate"},
    {0x0004, "keypoint_snap", "proj_snap"},
    {0x0008, "contruction_plane"},
    {0x0010, "stack_fractions"},
    {0x0020, "cellgg"},
    {0x0040, "capped_surf_placement"},
    {0x0080, "new_qv4_elems"},
    {0x0100, "resv8"},
    {0x0200, "resv9"},
    {0x0400, "resv10"},
    {0x0800, "resv11"},
    {0x1000, "resv12"},
    {0x2000, "resv13"},
    {0x4000, "resv14"},
    {0x8000, "resv15"},
};
// clang-format on

void printList(Message<"s"> line, std::string_view list) {
    // The comma handed over here is the one that printFlags puts between names, so the two have to
    // change together.
    term_outputWrapped(kListIndent, ",", msgFac_format(line, list));
}

// For the control flags, 0x0009 becomes "grid_lock, stream_dig" and 0 becomes "point_dig".
void printFlags(Message<"s"> line, u16 word, std::span<const FlagName> names) {
    printList(line, flagList_format(word, names, ", "));
}

// The order of these calls is the order of the lines on the terminal. The caller decides whether
// the settings are wanted at all; nothing is tested again here.
void printSettings(const DesignFileHeader& header) {
    const auto& [scaleX, scaleY, scaleZ] = header.activeScale;
    const auto& [originX, originY, originZ] = header.globalOrigin;
    const Appearance& active = header.activeAppearance;

    printFlags(kDgnHdr<"CONTRL">, header.controlFlags, kControlFlags);
    // The unit roundoff is shown on the grid's line, ahead of the two grid values, and not with
    // the units below.
    term_output(kDgnHdr<"GRID">, header.unitRoundoff.get(), header.unitsPerGrid, header.gridReference);
    term_output(kDgnHdr<"UNITS">, header.masterUnits, storedText_get(header.masterUnitName), header.subUnitsPerMaster,
                storedText_get(header.subUnitName), header.unitsPerSubUnit);
    term_output(kDgnHdr<"ANGLE">, header.activeAngle.get(), header.angleRoundoff.get());
    term_output(kDgnHdr<"SCALE">, scaleX.get(), scaleY.get(), scaleZ.get(), header.scaleRoundoff.get());
    term_output(kDgnHdr<"CHSIZE">, header.characterSize.front(), header.characterSize.back());
    term_output(kDgnHdr<"TNODE">, header.nodeSpacing, header.nodeLineLength, header.nodeJustification);
    term_output(kDgnHdr<"CAFONT">, header.activeFont);
    term_output(kDgnHdr<"GRAFIC">, header.grafic, header.graphicGroupBase);
    term_output(kDgnHdr<"ACTLEV">, header.activeLevel);
    // The type is a constant because this function gets the header record without the element that
    // it came from.
    printList(kDgnHdr<"IDPROP">, dhdr_propertiesText(kDesignHeaderType, active.classAndProperties));
    term_output(kDgnHdr<"IDSYMB">, dhdr_symbologyText(active.symbology));
    printFlags(kDgnHdr<"FBFDCN">, header.fbfdcnFlags, kFbfdcnFlags);
    term_output(kDgnHdr<"GORIGIN">, originX.get(), originY.get(), originZ.get());
    storedText_printFileSpec(kDgnHdr<"CELFIL">, header.cellLibrary);
    term_output(kDgnHdr<"CANODE">, header.canode, header.nodeNumberBase);
    storedText_printFileSpec(kDgnHdr<"PARENT">, header.parentFile);
    storedText_printFileSpec(kDgnHdr<"UCXLIB">, header.userCommandIndex);
    storedText_printFileSpec(kDgnHdr<"TORBFL">, header.databaseFile);
    printFlags(kDgnHdr<"CNTRL1">, header.cntrl1Flags, kCntrl1Flags);
}

// Gives either the text for a disabled table or a value such as "= color, weight" that names what
// is taken from the table.
std::string levelSymbologyUse(u16 flags) {
    // The enabling bit is tested first, so the colour, weight and style bits have no effect on the
    // text while it is clear.
    if ((flags & LevelSymbologyRecord::kEnabled) == 0) return msgFac_format(kLevSym<"DISABLED">);
    // The style bit works the other way round from its neighbours: it is set when style is left
    // out, so its text stands in the place for a clear bit. FlagName holds views, so the texts
    // must stay alive until the list is built.
    const FlagName names[] = {
        {LevelSymbologyRecord::kColour, msgFac_text(kLevSym<"COLOR">)},
        {LevelSymbologyRecord::kWeight, msgFac_text(kLevSym<"WEIGHT">)},
        {LevelSymbologyRecord::kWithoutStyle, "", msgFac_text(kLevSym<"STYLE">)},
    };
    // When the table is enabled but uses neither colour, weight nor style, the result is a bare
    // "=".
    return flagList_formatAsValue(flags, names);
}

}  // namespace

void MainDgnHdr::print(const ElementContext& element, const DisplaySettings& settings) const {
    DgnHdr::print(element, settings);
    if (settings.shows(Qualifier::Parameters)) printSettings(element.as<DesignFileHeader>());
}

void LevSym::print(const ElementContext& element, const DisplaySettings& settings) const {
    NGElem::print(element, settings);
    const auto& table = element.as<LevelSymbologyRecord>();
    // The reference above is only bound, not read, until this test has shown that the element
    // holds the whole table.
    if (!settings.shows(Qualifier::Parameters) || !element.holds(table)) return;

    term_output(kLevSym<"LVLSYM">, levelSymbologyUse(table.flags));
    // Each pass takes at least one level and drops it from the rest, so the loop ends. Twelve
    // levels give lines of five, five and two.
    for (std::span<const Symbology> rest = table.levels; !rest.empty();) {
        // Asking a span for more items than it has is undefined, hence the smaller of the two
        // sizes for the last line.
        const std::span<const Symbology> row = rest.first(std::min(rest.size(), kLevelsPerLine));
        std::string line;
        // Colour 7, weight 3 and style 0 become "  7, 3,0  ", ten columns wide, which keeps the
        // levels lined up from one line to the next.
        for (const Symbology& level : row)
            line += text_format("%3d,%2d,%1d  ", level.colour, level.weight(), level.style());
        term_output("                 %s", line);
        rest = rest.subspan(row.size());
    }
}

}  // namespace qrx::kez
