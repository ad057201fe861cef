// A tool's arguments: the words of its options variable, then its command line, with every "@file" replaced by the
// words of that response file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

namespace qrx {

struct ArgVector {
    std::vector<std::string> words;          // the program's own name first
    std::vector<std::string> responseFiles;  // those that were read: inputs, which no output may replace

    // The words after the program's name.
    std::span<const std::string> operands() const { return std::span(words).subspan(1); }
};

constexpr std::string_view kNoOptionsVariable;

// A response file that cannot be read, or lies too deep, is reported and ends the program with status 1.
ArgVector args_build(std::string_view optionsVariable, Arguments arguments);

// Appends the words of a text. White space separates them; double quotes, which are dropped, keep a word together up to
// the end of its line; \" is a quote. `depth` counts the response files that are being read.
void args_splitWords(ArgVector& vector, std::string_view text, int depth = 0);

void args_readResponseFile(ArgVector& vector, std::string_view name, int depth = 0);

}  // namespace qrx
