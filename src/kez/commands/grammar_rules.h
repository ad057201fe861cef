// The rules that the files of the grammar share. Each stands under its notation in the file that defines it:
// "word" is a keyword or a character, [x] is optional, {x} repeats, and n is a decimal number.
//
// The order of a rule's keywords decides what an abbreviation means.
#pragma once

#include "kez/commands/command_block.h"
#include "kez/commands/editor_messages.h"
#include "kez/support/fs_status.h"
#include "kez/support/tparse_rules.h"

namespace qrx::kez::rules {

// ---- grammar_values.cpp ----

// Numbers that are refused, not wrapped, when they exceed 32 bits.
tparse::Row<u32> number();
tparse::Row<u32> numberInCNotation();

// What a prompt asks for, by the name that it shows, and the refusal of a line that lacks it when nobody can be asked.
struct Parameter {
    std::string_view name;
    CondValue missing;
};

inline constexpr Parameter kValueParameter{"as", kParse<"NOVALUE">};
inline constexpr Parameter kExpressionParameter{"expression", kParse<"NOEXPRESSION">};
inline constexpr Parameter kFileParameter{"file", kFs<"NONAME">};
inline constexpr Parameter kQualifiersParameter{"qualifiers", kParse<"NOQUALIFIERS">};
inline constexpr Parameter kKeywordParameter{"what", kParse<"NOKEYWORD">};

// At the end of the line: asks for the rest of it.
tparse::TextRow prompt(const Parameter& parameter);

TParseTable equalsOrPrompt();
TParseTable escapedText(WideText& text);
TParseTable fileName(std::string& name);
TParseTable numberList(CommandBlock& b, BitWords set, size_t valueCount);
TParseTable typeList(CommandBlock& b, TypeSet& types);
TParseTable groupRange(SearchCriteria& search);
TParseTable propertyList(PropertyMasks& masks);
TParseTable statusList(StatusSet& status);
TParseTable value(ValueSpec& spec);
TParseTable indexAndValue(ValueSpec& spec);
TParseTable position(Position& at);
TParseTable selection(Selection& selection);

// ---- grammar_qualifiers.cpp. A qualifier's rule begins behind its "/" ----

TParseTable displayQualifier(DisplaySettings& display);
TParseTable modeQualifier(OptionFlags& options);
TParseTable outputQualifier(OptionFlags& options);
TParseTable searchQualifier(CommandBlock& b);
TParseTable verifyQualifier(CommandBlock& b);
TParseTable repairQualifier(CommandBlock& b);

// Any number of qualifiers of these kinds.
TParseTable qualifiers(TParseState kinds);

}  // namespace qrx::kez::rules
