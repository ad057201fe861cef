/*
 * Looks up names and their abbreviations in constant tables, and turns quoted text with backslash
 * escapes into wide characters. The rule for type lists passes a word and the type table to the
 * lookup, puts the replacement into the command line and reads it again, so a replacement may
 * itself consist of names. The decoder walks over its text through a view that the helpers shorten
 * as they consume it. No state is kept between calls.
 */
#include "kez/commands/grammar_texts.h"

#include <optional>

#include "kez/commands/editor_messages.h"
#include "kez/support/messages.h"
#include "kez/support/scan.h"
#include "kez/support/tparse.h"
#include "tools/str_util.h"

namespace qrx::kez {
namespace {

// clang-format off
constexpr Expansion kAliases[] = {
    {"brief",   "type current/brief/all"},
    {"full",    "type current/full/all"},
    {"display", "type"},
    {"top",     "type begin/all"},
    {"va",      "verify after"},
    {"vw",      "verify whole"},
    {"bakup",   "backup"},
    {"vwn",     "verify whole/none"},
};

// Expansion repeats until numbers remain: "standard" becomes "data,graphic", "data" becomes
// "tag,design,...", and "tag" becomes 37. A replacement must therefore not lead back to its own
// name, and a short form in it has to fit one name.
constexpr Expansion kTypeNames[] = {
    {"data",             "tag,design,dig,group,level,qv"},
    {"displayable",      "arc,bbou,bkno,bpol,bwei,bras,conic,curv,dim,ell,line,lstr,mlin,pstr,rdat,shape,shi,tarr,"
                         "tcone,text,tstack"},
    {"graphic",          "header, displayable"},
    {"header",           "bsurf,bcurv,lcell,cell,tnode,cstr,cshap,shcel,solid,surf,rast"},
    {"standard",         "data,graphic"},

    {"arc",              "16"},
    {"tag_data",         "37"},
    {"bcurve_header",    "27"},
    {"bboundary",        "25"},
    {"bsurface_header",  "24"},
    {"bknot",            "26"},
    {"bpole",            "21"},
    {"bweight",          "28"},
    {"cell",             "2"},
    {"conic",            "13"},
    {"cshape",           "14"},
    {"cstring",          "12"},
    {"curve",            "11"},
    {"design_file",      "9"},
    {"digitizer",        "8"},
    {"dimension",        "33"},
    {"ellipse",          "15"},
    {"group_data",       "5"},
    {"lcell",            "1"},
    {"level_symb",       "10"},
    {"line",             "3"},
    {"lstring",          "4"},
    {"mline",            "36"},
    {"qv",               "66"},
    {"pstring",          "22"},
    {"raster_header",    "87"},
    {"rdata",            "88"},
    {"braster_header",   "90"},
    {"shape",            "6"},
    {"shcell",           "34"},
    {"shinstance",       "35"},
    {"solid",            "19"},
    {"subfigure",        "20"},
    {"surface",          "18"},
    {"tarray",           "58"},
    {"tcone",            "23"},
    {"text",             "17"},
    {"tnode",            "7"},
    {"tstack",           "59"},

    {"capped_surface",   "solid"},
    {"connected_string", "cstring"},
    {"complex_shape",    "cshape"},
    {"library_cell",     "lcell"},
    {"lin_string",       "lstring"},
    {"multiline",        "mline"},
    {"node",             "tnode"},
    {"point_string",     "pstring"},
    {"truncated_cone",   "tcone"},
};
// clang-format on

constexpr size_t kOctalEscapeDigits = 3;
// Two hex digits reach 0xFF, and four fill a char16_t.
constexpr size_t kByteEscapeDigits = 2;
constexpr size_t kWideEscapeDigits = 4;

char16_t takeCharacter(std::string_view& text) {
    // Through u8, because a signed char of 0x80 or above would widen to 0xFF80 or above.
    const auto byte = static_cast<u8>(text.front());
    text.remove_prefix(1);
    return byte;
}

// None, with nothing taken, when the text does not begin with a digit.
std::optional<char16_t> takeCode(std::string_view& text, ScannedNumber (*scan)(std::string_view), size_t maxDigits) {
    // The cut limits how much the scan can take: of "1012", octal reads "101" as 65 and leaves the
    // "2" as an ordinary character.
    const ScannedNumber code = scan(text.substr(0, maxDigits));
    text.remove_prefix(code.length);
    return code.length > 0 ? std::optional(static_cast<char16_t>(code.value)) : std::nullopt;
}

// The text begins behind the backslash, and is not empty.
char16_t takeEscape(std::string_view& text) {
    // Digits come first, so "\0" is the character zero and not the digit.
    if (const std::optional<char16_t> code = takeCode(text, scan_octal, kOctalEscapeDigits)) return *code;
    const char16_t letter = takeCharacter(text);
    if (letter == 'x' || letter == 'w') {
        // Without a hex digit behind it the letter stands for itself: "\xg" gives "x" and then
        // "g".
        return takeCode(text, scan_hex, letter == 'x' ? kByteEscapeDigits : kWideEscapeDigits).value_or(letter);
    }
    if (letter == '^' && !text.empty() && strUtil_isLetter(text.front())) {
        // "A" is 65 and "@" is 64, so "\^A" and "\^a" both give 1.
        return static_cast<char16_t>(strUtil_toUpper(static_cast<char>(takeCharacter(text))) - '@');
    }
    return letter;
}

}  // namespace

std::span<const Expansion> grammar_aliases() { return kAliases; }
std::span<const Expansion> grammar_typeNames() { return kTypeNames; }

// An exact name wins over a longer one that begins with it. An empty word fits every row, so it is
// ambiguous in a table of two or more.
Outcome<std::string_view> grammar_expandTypeNames(std::string_view word, std::span<const Expansion> table) {
    const std::string name = strUtil_lower(word);
    Outcome<std::string_view> candidate{kParse<"BADVALUE">};
    for (const Expansion& row : table) {
        if (row.name == name) return {kSuccess, row.replacement};
        if (row.name.starts_with(name)) {
            if (candidate.ok()) return {kTParse<"ABVERB">};
            candidate = {kSuccess, row.replacement};
        } else if (candidate.ok()) {
            // The run of fitting names is over. "cst" finds cstring, stops at curve and returns
            // "12".
            break;
        }
    }
    return candidate;
}

WideText grammar_escapedText(std::string_view text) {
    WideText wide;
    while (!text.empty()) {
        const char16_t character = takeCharacter(text);
        // A backslash at the very end has nothing to escape and is kept as it is.
        wide += character == '\\' && !text.empty() ? takeEscape(text) : character;
    }
    return wide;
}

}  // namespace qrx::kez
