/*
 * Turns each block of settings into the lines that describe it on the terminal. The display and
 * search reports build their word lists with joinWords, which leaves out what does not apply,
 * while the repair and verify reports walk fixed tables with one row for each problem or category.
 * Search criteria are first made into complete texts and then printed selectively, each by the
 * plain or the wrapping output routine. Nothing here changes a setting. Several name tables are
 * indexed by the value of an enumerator, so their order is tied to that of the enumeration.
 */
#include "kez/commands/show_settings.h"

#include <limits>

#include "kez/commands/editor_messages.h"
#include "kez/commands/reports.h"
#include "kez/support/rad50.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

constexpr size_t kWrapIndent = 20;

struct Word {
    bool applies;
    std::string_view text;
};

// The words that apply, each behind `lead` if it is the first and behind `separator` if not.
std::string joinWords(std::initializer_list<Word> words, std::string_view lead, std::string_view separator) {
    std::string text;
    for (const Word& word : words) {
        // An empty text marks the first word, so words must not be empty themselves. Active and
        // simple, with "= " and ", ", give "= active, simple". When no word applies the result is
        // empty and the lead is missing too.
        if (word.applies) text.append(text.empty() ? lead : separator).append(word.text);
    }
    return text;
}

void outputWrapped(std::string_view line) { term_outputWrapped(kWrapIndent, ", ", line); }

// ---- Display ----

void showQualifierLine(std::initializer_list<Word> words) {
    // Position and range together give "/position /range". A line on which no qualifier applies is
    // left out altogether.
    if (const std::string line = joinWords(words, "/", " /"); !line.empty()) {
        term_output("    %s ", line);
    }
}

void showParts(const DisplaySettings& display) {
    using enum Qualifier;
    showQualifierLine({
        {display.shows(Position), "position"},
        {display.shows(StoredRange), "range"},
        {display.shows(GraphicGroup), "graphic_group"},
        {display.shows(AttributeIndex), "index_to_attr"},
        {display.shows(Properties), "properties"},
        {display.shows(Symbology), "symbology"},
    });
    showQualifierLine({
        {display.shows(NumberOf), "number_of"},
        {display.shows(PointData), "pdata (point data)"},
        {display.shows(Orientation), "orientation"},
        {display.shows(ScaleSize), "scale_size"},
        {display.shows(Parameters), "parameters"},
        {display.shows(Text), "text"},
    });
    if (display.shows(Attributes)) {
        term_outputLine("    /attributes");
    }
}

void showDescription(const DisplaySettings& display) {
    // The mask drops qualifiers outside the full set before the comparison, so an extra one
    // neither prevents "full" nor, standing alone, replaces "brief" by a list of parts.
    const Qualifiers parts = display.qualifiers & kFullQualifiers;
    if (!parts.any()) {
        term_outputLine("    brief");
    } else if (parts == kFullQualifiers) {
        term_outputLine("    full");
    } else {
        showParts(display);
    }
    // Comes after brief, full or the list of parts alike. The global origin is mentioned only as
    // an addition to the working units, so without them it does not show.
    if (display.shows(Qualifier::WorkingUnits)) {
        term_output("    /working_units %s", display.shows(Qualifier::GlobalOrigin) ? "= global_origin" : "");
    }
}

// ---- Search ----

std::string statusText(const StatusSet& status) {
    return joinWords({{status.active, "active"},
                      {status.deleted, "deleted"},
                      {status.simple, "simple"},
                      {status.complex, "complex"}},
                     "= ", ", ");
}

std::string propertiesText(const PropertyMasks& masks) {
    using namespace property;
    // A property can be asked for as set or as clear, and each mask has its own word for it. A bit
    // in neither mask gives no word.
    const auto set = [&masks](u16 bit) { return (masks.set & bit) != 0; };
    const auto clear = [&masks](u16 bit) { return (masks.clear & bit) != 0; };
    // The snap and planar bits are stored in the negative, so their positive words come from the
    // clear mask. With kNonSnappable in the clear mask and kLocked in the set mask the text is "=
    // snap, locked".
    return joinWords(
        {
            {set(kHole), "hole"},
            {clear(kNonSnappable), "snap"},
            {clear(kNonPlanar), "planar"},
            {set(kViewIndependent), "view_ind"},
            {set(kAttributes), "attribute"},
            {set(kModified), "modified"},
            {set(kNew), "new"},
            {set(kLocked), "locked"},
            {clear(kHole), "nohole"},
            {set(kNonSnappable), "nosnap"},
            {set(kNonPlanar), "noplanar"},
            {clear(kViewIndependent), "noview_ind"},
            {clear(kAttributes), "noattribute"},
            {clear(kModified), "nomodified"},
            {clear(kNew), "nonew"},
            {clear(kLocked), "nolocked"},
        },
        "= ", ", ");
}

std::string groupsText(const SearchCriteria& search) {
    // An upper group of 0 means a single group: 5 and 0 give "group = 5", while 5 and 9 give
    // "groups = 5-9".
    return search.groupHigh != 0 ? text_format("groups = %ld-%ld", search.groupLow, search.groupHigh)
                                 : text_format("group = %ld", search.groupLow);
}

// Writes the value with its type prefix, where the doubled percent sign in each format stands for
// one in the output: the floating value 1.5 becomes "%f1.500".
std::string valueText(const ValueSpec& value) {
    // Indexed by the value of ValuePart, so a new part needs its prefix at the matching place.
    constexpr std::string_view kParts[] = {"", "(high) ", "(low) ", "(swap) ", "(long) "};
    switch (value.kind) {
    case ValueKind::Floating: return text_format("%%f%.3f", value.floating);
    case ValueKind::Text: return text_format("%%c\"%s\"", value.text);
    case ValueKind::Rad50: return text_format("%%r\"%s\"", rad50_unpack(value.rad50));
    case ValueKind::Integer: break;
    }
    // A high or low part is one byte wide, so the cast keeps the lowest eight bits and shows them
    // unsigned: a stored -1 is written as 255, whereas the other parts keep the sign.
    const bool isByte = value.part == ValuePart::High || value.part == ValuePart::Low;
    return text_format("%s%%d%d", kParts[underlying(value.part)],
                       isByte ? static_cast<u8>(value.integer) : value.integer);
}

// A character that no byte can hold is shown by the escape that gives it.
std::string patternText(std::u16string_view pattern) {
    std::string text;
    for (const char16_t character : pattern) {
        // The limit is 255: U+0101 is written as \w0101, while "A" passes through unchanged.
        text += text_format(character > std::numeric_limits<u8>::max() ? "\\w%04X" : "%c", character);
    }
    return text;
}

// One possible line of the search report: the criterion that calls for it, the routine that prints
// it, and its text without the indent.
struct CriterionLine {
    Criterion criterion;
    LineRoutine print;
    std::string text;
};

}  // namespace

void show_display(const DisplaySettings& display) {
    // Indexed by the value of Radix. The test for Unset below keeps the empty name from being
    // printed.
    constexpr std::string_view kRadixNames[] = {
        "", "hex", "octal", "decimal (unsigned)", "signed decimal", "ascii", "rad50",
    };
    // A binary dump takes the place of the whole description, working units included, but the
    // radix is still reported.
    if (display.shows(Qualifier::BinaryDump)) {
        term_output(kKez<"SHOWDISP_BINARY">);
    } else {
        showDescription(display);
    }
    if (display.radix != Radix::Unset) term_output("    radix = %s", kRadixNames[underlying(display.radix)]);
}

void show_output(OptionFlags options) {
    // Answers the prefix for an option's name: empty when it is on, "no" when it is off.
    const auto no = [options](Option option) { return options.has(option) ? "" : "no"; };
    term_output(kKez<"SHOWOUTPUT_QUALS">, no(Option::Command), no(Option::Echo), no(Option::JournalFile),
                no(Option::Page), no(Option::Screen));
}

void show_repair(const RepairActions& actions) {
    using enum RepairKeyword;
    // Indexed by the action stored for a problem, so the order must follow the values of that
    // enumeration.
    constexpr std::string_view kActionNames[] = {"ignore", "assign", "delete", "remove", "undelete", "add", "pad"};
    constexpr std::pair<RepairKeyword, CondValue> kProblems[] = {
        {Attrflag, kDgn<"ATTRFLAG">}, {Cbitnest, kDgn<"CBITNEST">}, {Cbitunst, kDgn<"CBITUNST">},
        {Celddup, kDgn<"CELDDUP">},   {Celdvoid, kDgn<"CELDVOID">}, {Clsbad, kDgn<"CLSBAD">},
        {Datazero, kDgn<"DATAZERO">}, {Elvldsp0, kDgn<"ELVLDSP0">}, {Erngbad, kDgn<"ERNGBAD">},
        {Ggrphigh, kDgn<"GGRPHIGH">}, {Nodehigh, kDgn<"NODEHIGH">}, {Proplock, kDgn<"PROPLOCK">},
        {Rlvlset, kDgn<"RLVLSET">},
    };
    for (const auto& [keyword, problem] : kProblems) {
        // Keyword and explanation both come from the message table, so each condition listed above
        // needs a row there. The width of 8 fits the longest action name, "undelete", and shorter
        // ones are set to the right.
        term_outputWrapped(kWrapIndent, " ",
                           text_format("%8s = %s: %s", kActionNames[underlying(actions[keyword])],
                                       msgFac_find(problem).row->keyword, msgFac_text(problem)));
    }
}

void show_search(const SearchCriteria& search) {
    using enum Criterion;
    if (!search.mask.has(kAllCriteria)) {
        term_outputLine("    all_elements");
        return;
    }
    // Without a status criterion no status line appears below, so this line states that elements
    // of every status are included.
    if (!search.asks(Status)) term_outputLine("    active & deleted and complex & simple elements");
    // For the integer 7 in word 4, with no part prefix, this gives "element(4) = %d7".
    const auto wordIs = [](std::string_view name, const ValueSpec& value) {
        return text_format("%s(%d) = %s", name, value.firstWord, valueText(value));
    };
    // All the texts are built, even for criteria that were not asked for, so every field must be
    // fit to format. The order of the rows is the order of the report.
    const CriterionLine lines[] = {
        {Status, term_outputLine, "status " + statusText(search.status)},
        {Class, term_outputLine, "classes = " + kez_setText(search.classes)},
        {Colour, outputWrapped, "colors = " + kez_setText(search.colours)},
        {Group, term_outputLine, groupsText(search)},
        {Level, outputWrapped, "levels = " + kez_setText(search.levels)},
        {Nest, term_outputLine, "nest = " + kez_setText(search.nests)},
        {Properties, outputWrapped, "p_bits " + propertiesText(search.properties)},
        {Style, term_outputLine, "styles = " + kez_setText(search.styles)},
        {Type, outputWrapped, "types = " + kez_setText(search.types)},
        {Weight, outputWrapped, "weights = " + kez_setText(search.weights)},
        {Element, term_outputLine, wordIs("element", search.elementValue)},
        {AttributeLinkage, term_outputLine, wordIs("alinkage", search.linkageValue)},
        {ExpandComplex, term_outputLine, "expand_complex"},
        {Font, outputWrapped, "fonts = " + kez_setText(search.fonts)},
        {Characters, term_outputLine, "characters = \"" + patternText(search.characters) + '"'},
        {CellName, term_outputLine, "cellname = \"" + patternText(search.cellName) + '"'},
        {CaseSensitive, term_outputLine, "case_sensitive"},
        {Grep, term_outputLine, "grep"},
    };
    for (const CriterionLine& line : lines) {
        if (search.asks(line.criterion)) line.print("    " + line.text);
    }
}

void show_verify(const VerifySettings& verify) {
    // A category is marked for summary, report or trap when its condition value is at or above the
    // threshold set for it. The marks therefore depend on how the condition values are ordered,
    // not on the order of these rows.
    constexpr std::pair<CondValue, std::string_view> kCategories[] = {
        {kDgn<"CMPELEM">, "informational (incompatible)"},
        {kDgn<"ICELEM">, "informational (inconsistent)"},
        {kDgn<"USER">, "warning (user)"},
        {kDgn<"IRELEM">, "warning (irregular)"},
        {kDgn<"ABELEM">, "warning (abnormal)"},
        {kDgn<"BADELEM">, "error (bad)"},
        {kDgn<"IVELEM">, "error (invalid)"},
        {kDgn<"FTLELEM">, "fatal"},
        {kDgn<"NONE">, "none"},
    };
    for (const auto& [category, name] : kCategories) {
        // The "none" row appears only when both report and trap are set to it; the summary
        // threshold has no say in this. The other rows always appear.
        if (category != kDgn<"NONE"> || (verify.report == category && verify.trap == category)) {
            term_output("    %7s / %6s / %-4s = %s", category >= verify.summary ? "summary" : "---",
                        category >= verify.report ? "report" : "---", category >= verify.trap ? "trap" : "---", name);
        }
    }
    if (verify.honoursSearch) term_outputLine("    search (honors current search critera)");
    if (verify.checksLevels) outputWrapped("    levels = " + kez_setText(verify.levels));
    if (verify.checksTypes) outputWrapped("    types = " + kez_setText(verify.types));
}

}  // namespace qrx::kez
