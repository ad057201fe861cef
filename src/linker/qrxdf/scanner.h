// Splits one file of a specification into words, single characters, blanks and line ends.
#pragma once

#include <string>

#include "platform/integers.h"

namespace qrx::df {

struct Token {
    enum class Kind {
        End,
        LineEnd,
        Blank,  // a run of white space and comments
        Word,   // a run of letters, digits and underscores
        Character,
    };

    Kind kind = Kind::End;
    std::string text;

    bool is(char c) const { return kind == Kind::Character && text.front() == c; }
    bool endsLine() const { return kind == Kind::End || kind == Kind::LineEnd; }
};

struct SourceFile {
    std::string name;
    std::string text;
    size_t position = 0;
    u32 line = 1;  // of the last token; a line end belongs to the line that it ends
    bool lineEnded = false;
    bool endedInComment = false;
};

// A backslash before a line end joins the two lines, inside a word too.
Token qrxdfPp_getChar(SourceFile& file);

}  // namespace qrx::df
