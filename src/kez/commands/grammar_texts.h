// What the grammar does to texts: names that stand for other words, and escapes in quoted texts.
#pragma once

#include <span>
#include <string_view>

#include "kez/support/cond_value.h"
#include "kez/support/wide_text.h"

namespace qrx::kez {

// In a table, names that begin alike stand together.
struct Expansion {
    std::string_view name;
    std::string_view replacement;
};

std::span<const Expansion> grammar_aliases();
std::span<const Expansion> grammar_typeNames();

// The replacement of a name or of its abbreviation. BADVALUE when it is unknown, ABVERB when it is ambiguous.
Outcome<std::string_view> grammar_expandTypeNames(std::string_view word, std::span<const Expansion> table);

// One character for each byte, and for each of \101, \x41, \w0041, \^A and a backslash before any other character.
WideText grammar_escapedText(std::string_view text);

}  // namespace qrx::kez
