// The rules for what commands and qualifiers take: numbers, lists, values, positions and selections.
#include <algorithm>

#include "kez/commands/editor_messages.h"
#include "kez/commands/grammar_rules.h"
#include "kez/commands/grammar_texts.h"
#include "kez/support/rad50.h"
#include "kez/support/terminal.h"

namespace qrx::kez::rules {

using namespace tparse;

namespace {

// Exclusive, so groups run from 0 to 65535.
constexpr size_t kGroupCount = 65536;
constexpr CondValue kTooLarge = kParse<"BADVALUE">;

// ---- Actions ----

auto isBelow(size_t limit) {
    // The limit itself is refused. It is captured by value because the check runs at parse time,
    // when the caller's argument is gone.
    return [limit](u32 n) { return n < limit ? kSuccess : kParse<"BADVALUE">; };
}

// Puts the replacement where the name stood in the line; the row's again() then reads that text.
// When the lookup fails the line is left alone and its status, BADVALUE or ABVERB, is returned.
CondValue expandTypeName(TParseContext& context) {
    const Outcome<std::string_view> types = grammar_expandTypeNames(tparse_tokenText(context), grammar_typeNames());
    if (types.ok()) tparse_replaceToken(context, types.value);
    return types.status;
}

// ---- Lists ----

// through = "-" | ":" | "thru" | "to"
TParseTable through() { return {{character('-'), character(':'), keyword("thru"), keyword("to")}}; }

// list item = n [through n]
TParseTable listItem(u32& low, BitWords set, size_t valueCount) {
    // Takes low by reference, since its value is known only once the first number of the item has
    // been read. Equal ends are refused too: "5-5" gives IVRANGE.
    const auto isAboveLow = [&low](u32 high) { return high > low ? kSuccess : kParse<"IVRANGE">; };
    const auto addOne = [set](u32 n) { bitVec_set(set, n); };
    const auto addRange = [set, &low](u32 high) { bitVec_setRange(set, low, high); };
    // The checks stand before the stores, so no number at or above valueCount reaches the bit set.
    // In "3-7" the 3 is stored as a single value first, and the range from low is added when the 7
    // has passed both checks.
    return {
        {number().check(isBelow(valueCount)).set(low).store(addOne)},
        maybe(rule({{rule(through())}, {number().check(isBelow(valueCount)).check(isAboveLow).store(addRange)}})),
    };
}

// commas(item) = item {"," item}
TParseTable commas(TParseState item) { return {labelled("item", std::move(item)), maybe(character(',').goTo("item"))}; }

// ---- Values ----

// part = "(" ("high" | "low" | "swap" | "long") ")"
TParseTable part(ValueSpec& spec) {
    using enum ValuePart;
    return {
        {character('(')},
        {keywords<ValuePart>({{"high", High}, {"low", Low}, {"swap", Swap}, {"long", Long}}).set(spec.part)},
        {character(')')},
    };
}

// integer = C number | "%" ("d" | "o" | "x") [part] digits
TParseTable integer(ValueSpec& spec) {
    // Builds what follows the base letter, so the part stands between letter and digits:
    // "%x(high)1F" stores High and 31.
    const auto digits = [&spec](Row<u32> row) {
        return TParseTable{maybe(rule(part(spec))), {std::move(row).set(spec.integer)}};
    };
    // A C number leaves the table at once, and "%" leads on to the base letters. No row stores a
    // kind, so spec keeps the one it came with.
    return {
        {numberInCNotation().set(spec.integer).exit(), character('%')},
        {
            character('d').then(digits(signedDecimal(kTooLarge))),
            character('o').then(digits(octal(kTooLarge))),
            character('x').then(digits(hex(kTooLarge))),
        },
    };
}

// ---- Positions ----

// base = n | "begin" | "current" | "end_of_design" | "header" | "save_pointer" | "top" | ".." | "." | "position" n
TParseTable base(Position& at) {
    using enum PositionKind;
    // Storing {Kind} replaces the whole position, so no number or offset from an earlier reading
    // stays behind. It has to come before the store into at.number, which it would otherwise wipe
    // out. A single "." is stored as Current, and a second one turns that into CurrentNumber.
    return {{
        number().set(at, {Number}).set(at.number),
        keyword("begin").set(at, {Begin}),
        keyword("current").set(at, {Current}),
        keyword("end_of_design").set(at, {EndOfDesign}),
        keyword("header").set(at, {Header}),
        keyword("save_pointer").set(at, {SavePointer}),
        keyword("top").set(at, {Begin}),
        character('.').set(at, {Current}).then({maybe(character('.').set(at, {CurrentNumber}))}),
        keyword("position").set(at, {FilePosition}).then({{number().set(at.number)}}),
        keyword("eof").fail(kParse<"OBSOLETE">),
    }};
}

// place = base [("+" | "-") n]
TParseTable place(Position& at) {
    // The number is widened before it is negated: as a u32, minus 5 would be 4294967291.
    const TParseTable offset{{
        character('+').then({{number().set(at.offset)}}),
        character('-').then({{number().store([&at](u32 n) { at.offset = -i64{n}; })}}),
    }};
    // The base has to be read first because it replaces the whole position, offset included:
    // "current+5" gives Current with offset 5.
    return {{rule(base(at))}, maybe(rule(offset))};
}

// occurrence = ("+" | "-" | occurrence word) [n]
TParseTable occurrence(Position& at) {
    using enum PositionKind;
    // The kind comes first and the number after it, for the same reason as in base(): "+3" is
    // NextOccurrence with number 3.
    return {
        {
            character('+').set(at, {NextOccurrence}),
            character('-').set(at, {PreviousOccurrence}),
            keyword("first_occurrence").set(at, {FirstOccurrence}),
            keyword("last_occurrence").set(at, {LastOccurrence}),
            keyword("next_occurrence").set(at, {NextOccurrence}),
            keyword("occurrence").set(at, {FirstOccurrence}),
            keyword("previous_occurrence").set(at, {PreviousOccurrence}),
        },
        maybe(number().set(at.number)),
    };
}

}  // namespace

Row<u32> number() { return decimal(kTooLarge); }
Row<u32> numberInCNotation() { return cNumber(kTooLarge); }

// Without an answer the parse ends, so that no other rule asks the same question again.
TextRow prompt(const Parameter& parameter) {
    // Fits only where the line has run out, so a line that already holds the text is not
    // interrupted by a question.
    return endOfLine().action([parameter](TParseContext& context) {
        if (!term_mayAsk()) return parameter.missing;
        term_rawPrintf("_ %s: ", parameter.name);
        // End of input counts as an empty answer, and both end in NEEDMORE.
        const std::string answer = term_gets().value_or("");
        if (answer.empty()) return kTParse<"NEEDMORE">;
        // The answer becomes part of the line, and the rules that follow read it as if it had been
        // typed there.
        tparse_extendLine(context, answer);
        return kSuccess;
    });
}

// equals or prompt = "=" | prompt ["="]
TParseTable equalsOrPrompt() { return {{character('=').exit(), prompt(kValueParameter)}, maybe(character('='))}; }

// escaped text = quoted text
TParseTable escapedText(WideText& text) {
    return {{quoted().store([&text](std::string_view content) { text = grammar_escapedText(content); })}};
}

// file name = quoted text | file specification
TParseTable fileName(std::string& name) { return {{quoted().set(name), fileSpec().set(name)}}; }

// number list = "=" commas(list item)
TParseTable numberList(CommandBlock& b, BitWords set, size_t valueCount) {
    // The "=" empties the set, so a repeated qualifier replaces the list: "/level=1/level=2"
    // leaves just 2. b.rangeLow can serve several lists because its value matters only within one
    // item.
    return {
        {character('=').store([set] { std::fill(set.begin(), set.end(), 0); })},
        {rule(commas({rule(listItem(b.rangeLow, set, valueCount))}))},
    };
}

// type list = "=" commas(type name | list item); a name is replaced in the line, and read again
TParseTable typeList(CommandBlock& b, TypeSet& types) {
    // Traced for "=cstring,3": the name is replaced by "12", the item is read again as a number
    // and sets bit 12, then the comma leads to 3. The set is cleared at the "=", outside the loop,
    // so reading again loses nothing.
    return {
        {character('=').clear(types)},
        {rule(commas({identifier().action(expandTypeName).again(), rule(listItem(b.rangeLow, types, kTypeCount))}))},
    };
}

// group range = "=" C number [through C number]
TParseTable groupRange(SearchCriteria& search) {
    // groupHigh is cleared first, so a single number does not inherit the upper end of an earlier
    // range. "=0x10-0x20" stores 16 and 32.
    return {
        {character('=').clear(search.groupHigh)},
        {numberInCNotation().check(isBelow(kGroupCount)).set(search.groupLow)},
        maybe(rule({{rule(through())}, {numberInCNotation().check(isBelow(kGroupCount)).set(search.groupHigh)}})),
    };
}

// property list = commas(word for a bit that is set | word for a bit that is clear)
TParseTable propertyList(PropertyMasks& masks) {
    using namespace property;
    // The bits for planar and snappable have the negative sense, so "noplanar" stands among the
    // words that set a bit and "planar" among those that clear one.
    Row<u16> setWord = keywords<u16>({
        {"attributes", kAttributes},
        {"hole", kHole},
        {"infinite", kHole},
        {"orphan", kHole},
        {"locked", kLocked},
        {"modified", kModified},
        {"new_element", kNew},
        {"noplanar", kNonPlanar},
        {"nosnappable", kNonSnappable},
        {"view_ind", kViewIndependent},
        {"relative", kViewIndependent},
    });
    Row<u16> clearWord = keywords<u16>({
        {"noattributes", kAttributes},
        {"nohole", kHole},
        {"noinfinite", kHole},
        {"noorphan", kHole},
        {"nolocked", kLocked},
        {"nomodified", kModified},
        {"nonew_element", kNew},
        {"noview_ind", kViewIndependent},
        {"norelative", kViewIndependent},
        {"planar", kNonPlanar},
        {"snappable", kNonSnappable},
    });
    // nothing() takes no text; it is there to reset both masks before the first word.
    // "locked,nonew_element" then puts kLocked into masks.set and kNew into masks.clear.
    return {
        {nothing().clear(masks)},
        {rule(commas({std::move(setWord).setBits(masks.set), std::move(clearWord).setBits(masks.clear)}))},
    };
}

// status list = commas(status word)
TParseTable statusList(StatusSet& status) {
    // Words add up after the reset, so "active,deleted" sets both flags. "nodeleted" is another
    // word for active, and "nocomplex" for simple.
    return {
        {nothing().clear(status)},
        {rule(commas({
            keyword("active").set(status.active, true),
            keyword("complex").set(status.complex, true),
            keyword("deleted").set(status.deleted, true),
            keyword("nocomplex").set(status.simple, true),
            keyword("nodeleted").set(status.active, true),
            keyword("simple").set(status.simple, true),
        }))},
    };
}

// value = part integer | ["%c"] quoted text | ["%f"] floating number | "%r" quoted text | integer
TParseTable value(ValueSpec& spec) {
    const auto pack = [&spec](std::string_view content) { spec.rad50 = rad50_pack(content); };
    const TParseTable text{{quoted().set(spec.kind, ValueKind::Text).set(spec.text)}};
    const TParseTable real{{floating().set(spec.kind, ValueKind::Floating).set(spec.floating)}};
    const TParseTable rad50{{quoted().set(spec.kind, ValueKind::Rad50).store(pack)}};
    // Floating numbers are tried before integers, which would take the 1 of "1.5" and leave ".5"
    // behind. The integer rule handles "%d", "%o" and "%x"; the last row takes up the "%" again
    // for the other letters.
    return {{
        rule(part(spec)).then(integer(spec)),
        rule(text),
        rule(real),
        rule(integer(spec)),
        character('%').then({{character('c').then(text), character('f').then(real), character('r').then(rad50)}}),
    }};
}

// index and value = "(" n [through n] ")" equals-or-prompt value
TParseTable indexAndValue(ValueSpec& spec) {
    // Clearing spec at the "(" drops the part, the kind and the last word of an earlier value.
    // "(2-4)=%x1F" stores words 2 and 4 and the integer 31. A line that ends behind the ")" leads
    // to the prompt for a value.
    return {
        {character('(').clear(spec)},
        {number().set(spec.firstWord)},
        maybe(rule({{rule(through())}, {number().set(spec.lastWord)}})),
        {character(')')},
        {rule(equalsOrPrompt())},
        {rule(value(spec))},
    };
}

// position = occurrence | place
TParseTable position(Position& at) { return {{rule(occurrence(at)), rule(place(at))}}; }

// selection = [position] (":" | "thru" | "to") [position] | [position] ("#" | "for") n | selection word | position
TParseTable selection(Selection& selection) {
    using enum SelectionKind;
    // Shared by three alternatives, which may each read the same text: for "5#3" the range rule
    // takes the 5, finds no ":" and gives up, and the count rule reads the 5 anew.
    const TParseTable first = position(selection.first);
    const TParseTable range{
        maybe(rule(first)),
        {character(':'), keyword("thru"), keyword("to")},
        maybe(rule(position(selection.second))),
    };
    // The range rule takes a leading "to" for "top".
    const TParseTable rangeFromHere{{keyword("to").clear(selection.first)}, {rule(place(selection.second))}};
    // "5#3" stores position 5 and count 3; without a position, selection.first keeps what it held.
    const TParseTable count{maybe(rule(first)), {character('#'), keyword("for")}, {number().set(selection.count)}};
    // Ranges and counts may begin with a position, so they come before the plain one, which would
    // accept the 5 of "5:9" and leave ":9" unread. The kind is stored once the whole alternative
    // has matched. A plain position stores no kind and keeps the one that the selection had.
    return {{
        rule(range).set(selection.kind, FromTo),
        rule(rangeFromHere).set(selection.kind, FromTo),
        rule(count).set(selection.kind, Count),
        keyword("after").set(selection.kind, After),
        keyword("before").set(selection.kind, Before),
        keyword("rest").set(selection.kind, Rest),
        keyword("select").set(selection.kind, Select),
        keyword("whole").set(selection.kind, Whole),
        keyword("all").set(selection.kind, Whole),
        rule(first),
    }};
}

}  // namespace qrx::kez::rules
