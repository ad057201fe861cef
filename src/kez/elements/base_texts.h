// The display texts of the class layers, and of the classes that add little or nothing to them.
#pragma once

#include "kez/support/facility.h"

namespace qrx::kez {

// clang-format off
inline constexpr auto kEHdrFacility = msgFac_texts("EHdr", 0x8C9, {
    {"HEADER", "%7ld %-3s%-5s%-25s%-3s Level = %d %s"},
    {"DEL", "del"},
    {"ACT", "   "},
    {"WTF", "              Words to follow = %ld,  Block,Word = %ld, %ld; byte = %ld"},
    {"TRACE", "              Trace width = %d"},
    {"DUMP", "  Element # %ld,   Block = %ld, Word = %ld, byte = %ld"},
});

// PRPNO and PRPYES are prefixes for the %s that stands directly before a property name, giving
// "nolocked" or "locked". PBITLIST opens with two adjoining fields, so "no" and "hole" give
// "nohole". PBITRESV starts with a comma because it continues such a list. Class names run from 0
// to 6 and style names from 0 to 7, without gaps. SYMBLIST takes a style both as number and as
// name, as in "style = 2 (Medium dash)". Changing the number, order or type of the fields means
// changing the callers too.
inline constexpr auto kDHdrFacility = msgFac_texts("DHdr", 0x8CA, {
    {"GROUP", "              Graphic group = %ld"},
    {"INDEX", "              Index to attributes = %ld"},
    {"PROPS", "              Properties: %s"},
    {"PRPNO", "no"},
    {"PRPYES", ""},
    {"PBITORPHAN", "orphan"},
    {"PBITINFINITE", "infinite"},
    {"PBITDISJOINT", "disjoint"},
    {"PBITHOLE", "hole"},
    {"PBITLIST", "%s%s, %ssnappable, %splanar, %sview_ind, %sattributes, %smodified, %snew_element, %slocked"},
    {"PBITRESV", ", %sreserve-4, %sreserve-3, %sreserve-2, %sreserve-1"},
    {"CLASS", "                 Class = %s"},
    {"CLASS0", "Primary"},
    {"CLASS1", "Pattern component"},
    {"CLASS2", "Construction element"},
    {"CLASS3", "Dimension element"},
    {"CLASS4", "Primary rule element"},
    {"CLASS5", "Linear patterned element"},
    {"CLASS6", "Construction rule element"},
    {"SYMB", "              Symbology: %s"},
    {"SYMBLIST", "color = %d, weight = %d, style = %d (%s)"},
    {"STYLE0", "Solid"},
    {"STYLE1", "Dotted"},
    {"STYLE2", "Medium dash"},
    {"STYLE3", "Long dash"},
    {"STYLE4", "Dash, Dot"},
    {"STYLE5", "Short dash"},
    {"STYLE6", "Dash, Dot, Dot"},
    {"STYLE7", "Long dash, Dash"},
    {"NONELEM", "              Non-Element Data:"},
    {"ATTROUT", "              Attributes outside of element"},
    {"ATTR", "              Attributes:"},
    {"NONATTR", "              Non-Attributes:"},
    {"ATTRVOID", "              Void Attributes"},
});

// The field is an unsigned long, unlike the signed counts in the neighbouring tables.
inline constexpr auto kCGrpFacility = msgFac_texts("CGrp", 0x8CC, {
    {"WID", "                 Words in description = %lu"},
});

inline constexpr auto kCNelFacility = msgFac_texts("CNel", 0x8CD, {
    {"NEL", "                 Number of elements = %d"},
});

// The DIAG text begins with a blank, which is part of the text.
inline constexpr auto kUnknFacility = msgFac_texts("Unkn", 0x92C, {
    {"NAME", "unknown"},
    {"INVALID", "invalid"},
    {"RESERVED", "pvrs reserved"},
    {"DIAG", " kez diagnostic"},
});

// This facility and the six after it hold a single text under the same keyword, NAME, so only the
// facility tells them apart. They have no shorthand at the end of the file.
inline constexpr auto kCStrFacility = msgFac_texts("CStr", 0x938, {{"NAME", "Connected STRING"}});
inline constexpr auto kCShpFacility = msgFac_texts("CShp", 0x93A, {{"NAME", "Complex SHAPE"}});
inline constexpr auto kDimFacility = msgFac_texts("Dim", 0x94D, {{"NAME", "DIMENSION"}});
inline constexpr auto kMLineFacility = msgFac_texts("MLine", 0x950, {{"NAME", "Multi-LINE"}});
inline constexpr auto kAttrDataFacility = msgFac_texts("AttrData", 0x951, {{"NAME", "TAG DATA"}});
inline constexpr auto kTxtArrFacility = msgFac_texts("TxtArr", 0x966, {{"NAME", "Text ARRAY"}});
inline constexpr auto kTxtStkFacility = msgFac_texts("TxtStk", 0x967, {{"NAME", "Text STACK"}});

// The keywords carry the application number that the text repeats. The numbers have gaps: 52, 53,
// 55, 58 and 59 have no row, so a keyword cannot be assumed for each number in the range.
inline constexpr auto kApplFacility = msgFac_texts("Appl", 0x98B, {
    {"APPL51", "application 51"},
    {"APPL54", "application 54"},
    {"APPL56", "application 56"},
    {"APPL57", "application 57"},
    {"APPL60", "application 60"},
    {"APPL61", "application 61"},
    {"APPL62", "application 62"},
    {"APPL63", "application 63"},
    {"APPL100", "application 100"},
    {"USER", "user"},
});

// POSITION takes block, word and byte in that order, as do the last three fields of WTF in
// kEHdrFacility.
inline constexpr auto kEodFacility = msgFac_texts("EOD", 0x990, {
    {"NAME", "<< END OF DESIGN >>"},
    {"POSITION", "                                    Block,Word = %ld, %ld; byte = %ld"},
});

// These shorthands name a message by facility and keyword, as in kDHdr<"CLASS0">. The keyword is a
// template argument and so must be known at compile time; a class or style number read from an
// element cannot be put into it.
template <FixedText Keyword> inline constexpr auto kEHdr = kMessageOf<kEHdrFacility, Keyword>;
template <FixedText Keyword> inline constexpr auto kDHdr = kMessageOf<kDHdrFacility, Keyword>;
template <FixedText Keyword> inline constexpr auto kCGrp = kMessageOf<kCGrpFacility, Keyword>;
template <FixedText Keyword> inline constexpr auto kCNel = kMessageOf<kCNelFacility, Keyword>;
template <FixedText Keyword> inline constexpr auto kUnkn = kMessageOf<kUnknFacility, Keyword>;
template <FixedText Keyword> inline constexpr auto kAppl = kMessageOf<kApplFacility, Keyword>;
template <FixedText Keyword> inline constexpr auto kEod = kMessageOf<kEodFacility, Keyword>;
// clang-format on

}  // namespace qrx::kez
