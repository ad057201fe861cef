// The rules for qualifiers: the words behind "/" that change a command's settings.
#include "kez/commands/grammar_rules.h"

namespace qrx::kez::rules {

using namespace tparse;

namespace {

// Exclusive bound: numberList() accepts a value only when it is below the count, so depths run
// from 0 to 31 and 32 is refused with BADVALUE. The bit set behind search.nests needs room for
// this many bits.
constexpr size_t kNestDepthCount = 32;
// Fonts run from 0 to 255 by the same test.
constexpr size_t kFontCount = 256;

// radix = "ascii" | "decimal" | "hex" | "octal" | "rad50" | "signed_decimal"
Row<Radix> radix() {
    // The row stores nothing itself. displayQualifier() uses it twice and chains the store on each
    // time: behind "dump=" and as a qualifier of its own.
    return keywords<Radix>({
        {"ascii", Radix::Ascii},
        {"decimal", Radix::Decimal},
        {"hex", Radix::Hex},
        {"octal", Radix::Octal},
        {"rad50", Radix::Rad50},
        {"signed_decimal", Radix::SignedDecimal},
    });
}

// Yields the mask of the parts that a word hides, and leaves the clearing to displayQualifier().
Row<Qualifiers> hiddenPart() {
    using enum Qualifier;
    // A word that hides a group carries the same mask as the word that shows it, so "nodata"
    // clears exactly what "data" sets. Keep both tables in step when a part is added.
    return keywords<Qualifiers>({
        {"noattributes", Attributes},
        {"nobinary", BinaryDump},
        {"nodata", kDataQualifiers},
        {"nocommon_parameters", kCommonQualifiers},
        {"nodump", BinaryDump},
        {"noggroup", GraphicGroup},
        {"nographic_group", GraphicGroup},
        {"noheader", kCommonQualifiers},
        {"noindex_to_attributes", AttributeIndex},
        {"nonumber_of", NumberOf},
        {"noorientation", Orientation},
        {"noparameters", Parameters},
        {"nopdata", PointData},
        {"noposition", Position},
        {"noproperties", Properties},
        {"norange", StoredRange},
        {"noscale_size", ScaleSize},
        {"nosize_scale", ScaleSize},
        {"nosymbology", Symbology},
        {"notext", Text},
        {"noworking_units", WorkingUnits},
        {"nounformattedtext", UnformattedText},
        {"nowu", WorkingUnits},
    });
}

// Yields the bits to drop. searchQualifier() clears them in search.mask and leaves the values
// alone: after "/level=3/nolevel" bit 3 is still in search.levels, but the mask no longer has
// Level.
Row<Criteria> droppedCriterion() {
    using enum Criterion;
    // "all_elements" carries kAllCriteria instead of a single bit. A criterion named behind it in
    // the line sets its own bit again.
    return keywords<Criteria>({
        {"all_elements", kAllCriteria},
        {"noalinkage", AttributeLinkage},
        {"nocase_sensitive", CaseSensitive},
        {"nocellname", CellName},
        {"nocharacters", Characters},
        {"noclass", Class},
        {"nocolor", Colour},
        {"noelement", Element},
        {"noexpand_complex", ExpandComplex},
        {"nofont", Font},
        {"nogroup", Group},
        {"nolevel", Level},
        {"nolinkage", Linkage},
        {"nonest", Nest},
        {"nopbits", Properties},
        {"nop_bits", Properties},
        {"nostatus", Status},
        {"nostyle", Style},
        {"notype", Type},
        {"noweight", Weight},
        {"nochars", Characters},
    });
}

// A threshold is a condition value, so the words for severities and those for kinds of element
// share one scale: "warning" and "user" both give USER, "error" and "bad" both BADELEM,
// "informational" and "incompatible" both CMPELEM.
Row<CondValue> verifyLevel() {
    // Rows are tried from the top, so a short form that fits several goes to the first: "in" is
    // read as informational, not as inconsistent, invalid or incompatible.
    return keywords<CondValue>({
        {"all", kDgn<"ALL">},
        {"informational", kDgn<"CMPELEM">},
        {"warning", kDgn<"USER">},
        {"error", kDgn<"BADELEM">},
        {"fatal", kDgn<"FTLELEM">},
        {"abnormal", kDgn<"ABELEM">},
        {"bad", kDgn<"BADELEM">},
        {"inconsistent", kDgn<"ICELEM">},
        {"invalid", kDgn<"IVELEM">},
        {"irregular", kDgn<"IRELEM">},
        {"none", kDgn<"NONE">},
        {"user", kDgn<"USER">},
        {"incompatible", kDgn<"CMPELEM">},
    });
}

// Yields the index into settings.repair. repairQualifier() keeps it in the block until the action
// behind the "=" has been read.
Row<RepairKeyword> repairKeyword() {
    using enum RepairKeyword;
    return keywords<RepairKeyword>({
        {"alnklen", Alnklen},   {"alnkovf", Alnkovf},   {"attrflag", Attrflag}, {"attrpad", Attrpad},
        {"attrsiz", Attrsiz},   {"cbitnest", Cbitnest}, {"cbitunst", Cbitunst}, {"celddup", Celddup},
        {"celdnfnd", Celdnfnd}, {"celdvoid", Celdvoid}, {"clsbad", Clsbad},     {"datazero", Datazero},
        {"edelcmpx", Edelcmpx}, {"elvldsp0", Elvldsp0}, {"erngbad", Erngbad},   {"etypdim", Etypdim},
        {"etypftyp", Etypftyp}, {"ggrphigh", Ggrphigh}, {"nodehigh", Nodehigh}, {"proplock", Proplock},
        {"rlvlset", Rlvlset},   {"txtzero", Txtzero},   {"vertmin", Vertmin},
    });
}

Row<RepairAction> repairAction() {
    using enum RepairAction;
    // "repair" is a second word for Assign, so "alnklen=repair" and "alnklen=assign" store the
    // same action.
    return keywords<RepairAction>({
        {"add", Add},
        {"assign", Assign},
        {"delete", Delete},
        {"ignore", Ignore},
        {"pad", Pad},
        {"remove", Remove},
        {"repair", Assign},
        {"undelete", Undelete},
    });
}

// equals(x) = "=" x
TParseTable equals(TParseState x) { return {{character('=')}, std::move(x)}; }

// [equals(x)], where an "=" must be followed by an x
TParseTable maybeEquals(TParseState x) { return {{character('='), nothing().exit()}, std::move(x)}; }

}  // namespace

// display qualifier = part to show | "brief" | "dump" ["=" radix] | part to hide | radix
//
// Whatever asks for a description ends the dump.
TParseTable displayQualifier(DisplaySettings& display) {
    using enum Qualifier;
    // The rows write through this reference while a line is parsed, long after this function has
    // returned. It has to name the settings in the block, not a local copy.
    Qualifiers& shown = display.qualifiers;
    const auto shows = [&shown](std::string_view word, Qualifiers parts) -> TextRow {
        return keyword(word).setBits(shown, parts).clearBits(shown, BinaryDump);
    };
    // "/dump=hex" sets the dump bit and then the radix; a bare "/dump" leaves display.radix as it
    // was. "binary" shares the table, so both words take the same radixes.
    const TParseTable dumpRadix = maybeEquals({radix().set(display.radix)});
    const TParseTable origin = maybeEquals({
        keyword("global_origin").setBits(shown, GlobalOrigin),
        keyword("noglobal_origin"),
    });
    // "normal" needs no action, because the row for "unformattedtext" stores TextOrder::Normal
    // before it enters this table. That store also undoes a "swapped" from an earlier qualifier.
    // "noglobal_origin" works likewise: the working units rows have already cleared the bit.
    const TParseTable textOrder = maybeEquals({
        keyword("normal"),
        keyword("swapped").set(display.textOrder, TextOrder::Swapped),
    });
    // Qualifiers act from left to right, so their order in the line matters: "/dump/text" ends
    // with Text and no dump, "/text/dump" with both. The words that hide a part end the dump too.
    // The radix words stand last, so a short form that also fits a part goes to the part: "o"
    // means orientation, not octal. They leave the dump bit alone.
    return {{
        shows("attributes", Attributes),
        keyword("brief").clearBits(shown, kFullQualifiers | BinaryDump),
        shows("common_parameters", kCommonQualifiers),
        shows("data", kDataQualifiers),
        keyword("dump").setBits(shown, BinaryDump).then(dumpRadix),
        shows("full", kFullQualifiers),
        shows("ggroup", GraphicGroup),
        shows("graphic_group", GraphicGroup),
        shows("header", kCommonQualifiers),
        shows("index_to_attributes", AttributeIndex),
        shows("number_of", NumberOf),
        shows("orientation", Orientation),
        shows("parameters", Parameters),
        shows("pdata", PointData),
        shows("position", Position),
        shows("properties", Properties),
        shows("range", StoredRange),
        shows("scale_size", ScaleSize),
        shows("size_scale", ScaleSize),
        shows("symbology", Symbology),
        shows("text", Text),
        shows("working_units", WorkingUnits).clearBits(shown, GlobalOrigin).then(origin),
        keyword("binary").setBits(shown, BinaryDump).then(dumpRadix),
        shows("unformattedtext", UnformattedText).set(display.textOrder, TextOrder::Normal).then(textOrder),
        shows("wu", WorkingUnits).clearBits(shown, GlobalOrigin).then(origin),
        hiddenPart().clearBits(shown).clearBits(shown, BinaryDump),
        radix().set(display.radix),
    }};
}

// mode qualifier = ["no"] mode word
TParseTable modeQualifier(OptionFlags& options) {
    // Each row touches one bit, so a mode that the line does not name keeps the value it had in
    // the block. Of two opposite words the later wins: "/logging/nologging" ends with the bit
    // clear.
    return {{
        keyword("banner").setBits(options, Option::Banner),
        keyword("complex").setBits(options, Option::Complex),
        keyword("fix").setBits(options, Option::Fix),
        keyword("logging").setBits(options, Option::Logging),
        keyword("read_only").setBits(options, Option::ReadOnly),
        keyword("summary").setBits(options, Option::Summary),
        keyword("nobanner").clearBits(options, Option::Banner),
        keyword("nocomplex").clearBits(options, Option::Complex),
        keyword("nofix").clearBits(options, Option::Fix),
        keyword("nologging").clearBits(options, Option::Logging),
        keyword("noread_only").clearBits(options, Option::ReadOnly),
        keyword("nosummary").clearBits(options, Option::Summary),
    }};
}

// output qualifier = ["no"] output word
TParseTable outputQualifier(OptionFlags& options) {
    // "screen" and "terminal" share Option::Screen, and so do their negations:
    // "/terminal/noscreen" ends with the bit clear.
    return {{
        keyword("command").setBits(options, Option::Command),
        keyword("echo").setBits(options, Option::Echo),
        keyword("journal_file").setBits(options, Option::JournalFile),
        keyword("page").setBits(options, Option::Page),
        keyword("screen").setBits(options, Option::Screen),
        keyword("terminal").setBits(options, Option::Screen),
        keyword("nocommand").clearBits(options, Option::Command),
        keyword("noecho").clearBits(options, Option::Echo),
        keyword("nojournal_file").clearBits(options, Option::JournalFile),
        keyword("nopage").clearBits(options, Option::Page),
        keyword("noscreen").clearBits(options, Option::Screen),
        keyword("noterminal").clearBits(options, Option::Screen),
    }};
}

// search qualifier = criterion, with what it takes | criterion to drop
TParseTable searchQualifier(CommandBlock& b) {
    using enum Criterion;
    // A criterion has two halves here: a bit in search.mask that says it was asked for, and a
    // field of its own for the value. Both have to be set for a criterion that takes a value.
    SearchCriteria& search = b.settings.search;
    // Sets the mask bit as soon as the word is read; what the word takes is parsed after that, by
    // the table that the row chains on.
    const auto asks = [&search](std::string_view word, Criterion criterion) -> TextRow {
        return keyword(word).setBits(search.mask, criterion);
    };
    // The rules for escaped text, property lists and status lists begin behind the "=", so they
    // are wrapped in equals(). numberList(), typeList() and groupRange() read their own "=" and
    // must not be wrapped, or the line would need two.
    const TParseTable characters = equals({rule(escapedText(search.characters))});
    const TParseTable properties = equals({rule(propertyList(search.properties))});
    // "alinkage" and "element" go on with "(" and an index, not with "=". "linkage",
    // "case_sensitive" and "expand_complex" take no value and set just their mask bit. For
    // example, "level=3" sets Level in the mask, empties search.levels and sets bit 3 there.
    return {{
        asks("alinkage", AttributeLinkage).then(indexAndValue(search.linkageValue)),
        asks("case_sensitive", CaseSensitive),
        asks("cellname", CellName).then(equals({rule(escapedText(search.cellName))})),
        asks("characters", Characters).then(characters),
        asks("class", Class).then(numberList(b, search.classes, kClassCount)),
        asks("color", Colour).then(numberList(b, search.colours, kColourCount)),
        asks("element", Element).then(indexAndValue(search.elementValue)),
        asks("expand_complex", ExpandComplex),
        asks("font", Font).then(numberList(b, search.fonts, kFontCount)),
        asks("group", Group).then(groupRange(search)),
        asks("level", Level).then(numberList(b, search.levels, kLevelCount)),
        asks("linkage", Linkage),
        asks("nest", Nest).then(numberList(b, search.nests, kNestDepthCount)),
        asks("pbits", Properties).then(properties),
        asks("p_bits", Properties).then(properties),
        asks("status", Status).then(equals({rule(statusList(search.status))})),
        asks("style", Style).then(numberList(b, search.styles, kStyleCount)),
        asks("type", Type).then(typeList(b, search.types)),
        asks("weight", Weight).then(numberList(b, search.weights, kWeightCount)),
        asks("chars", Characters).then(characters),
        droppedCriterion().clearBits(search.mask),
    }};
}

// verify qualifier = threshold "=" level | level | "no" threshold | ["no"] ("type" | "level" | "search") ...
TParseTable verifyQualifier(CommandBlock& b) {
    VerifySettings& verify = b.settings.verify;
    // A bare level moves two thresholds at once: "/warning" stores USER in trap and report, and
    // leaves summary alone. The "no" forms store NONE, the same as "report=none" and its like.
    // "notype" and "nolevel" switch off the check but keep the list, which the next "type=" or
    // "level=" empties before it fills it.
    return {{
        keyword("report").then(equals({verifyLevel().set(verify.report)})),
        keyword("summary").then(equals({verifyLevel().set(verify.summary)})),
        keyword("trap").then(equals({verifyLevel().set(verify.trap)})),
        verifyLevel().set(verify.trap).set(verify.report),
        keyword("noreport").set(verify.report, kDgn<"NONE">),
        keyword("nosummary").set(verify.summary, kDgn<"NONE">),
        keyword("notrap").set(verify.trap, kDgn<"NONE">),
        keyword("type").set(verify.checksTypes, true).then(typeList(b, verify.types)),
        keyword("notype").set(verify.checksTypes, false),
        keyword("level").set(verify.checksLevels, true).then(numberList(b, verify.levels, kLevelCount)),
        keyword("nolevel").set(verify.checksLevels, false),
        keyword("search").set(verify.honoursSearch, true),
        keyword("nosearch").set(verify.honoursSearch, false),
    }};
}

// repair qualifier = repair keyword "=" repair action
TParseTable repairQualifier(CommandBlock& b) {
    // Runs when the action has been read, so it finds in b.repairKeyword the keyword from the same
    // qualifier. Storing the action without that earlier step would change the entry of an older
    // keyword.
    const auto choose = [&b](RepairAction action) { b.settings.repair[b.repairKeyword] = action; };
    // Traced for "alnkovf=delete": Alnkovf goes into b.repairKeyword, the "=" is taken, and
    // choose() stores Delete in repair[Alnkovf]. The other entries stay as they were, so several
    // repair qualifiers add up.
    return {{repairKeyword().set(b.repairKeyword).then(equals({repairAction().store(choose)}))}};
}

// qualifiers = {"/" qualifier}
TParseTable qualifiers(TParseState kinds) {
    // A loop of two states. For "/brief/hex" the first state takes "/", the second reads "brief"
    // and goes back to "slash", and the same happens for "hex"; then no "/" follows and nothing()
    // leaves the table. A line without qualifiers leaves at once, while a "/" commits the line to
    // a qualifier behind it.
    return {
        labelled("slash", {character('/'), nothing().exit()}),
        {rule({std::move(kinds)}).goTo("slash")},
    };
}

}  // namespace qrx::kez::rules
