// The options that every program built on the front end has: -d, -i, -o, -p, -t, -v and -zi.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/integers.h"

namespace qrx {

struct FrontEnd;

struct SourceOptions {
    std::vector<std::string> includeDirectories;
    std::vector<std::string> translateDirectories;
    std::string outputPath;  // empty without -o
    bool echo = false;       // print the preprocessed text
    bool traceIncludes = false;
    bool includeAgain = false;
    bool verbose = false;
    bool warnOfDefaultBuiltins = false;  // not set by the walk: the compiler's -b
};

// The words of a command line that have not been looked at yet.
class OptionWalk {
public:
    // `words` does not hold the program's name.
    explicit OptionWalk(std::span<const std::string> words) : words_(words) {}

    bool atEnd() const { return words_.empty(); }
    bool atOption() const { return !atEnd() && words_.front().starts_with('-'); }

    std::string_view takeWord() {
        const std::string_view word = words_.front();
        words_ = words_.subspan(1);
        return word;
    }

    // The value of an option: `rest`, which is what its own word holds of it, or else the next word if there is one.
    std::optional<std::string_view> takeValue(std::string_view rest) {
        if (!rest.empty()) {
            return rest;
        }
        return atEnd() ? std::nullopt : std::optional(takeWord());
    }

private:
    std::span<const std::string> words_;
};

// What may follow -p.
enum class EchoSyntax : u8 {
    Letters,    // any of "i" (trace the includes) and "p" (echo), which add up
    Exclusive,  // "i" traces the includes and ends the echo
};

enum class OptionResult : u8 {
    Taken,
    NotShared,     // the program's own, or unknown
    NoMacroName,   // -d
    NoOutputName,  // -o
};

// Applies `option`, a word beginning with "-" that was just taken from the walk. A program that gives one of the
// letters another meaning, or none, looks for it first.
OptionResult options_apply(FrontEnd& fe, std::string_view option, OptionWalk& walk, EchoSyntax echoSyntax);

// The letter of an option; a blank for a bare "-".
constexpr char options_letter(std::string_view option) { return option.size() > 1 ? option[1] : ' '; }

// What follows the letter.
constexpr std::string_view options_rest(std::string_view option) {
    return option.size() > 2 ? option.substr(2) : std::string_view();
}

}  // namespace qrx
