// What the command lines of the librarian and the dump have in common: the -t and -r options with which they choose
// resources.
#pragma once

#include <optional>
#include <string_view>

#include "platform/integers.h"

namespace qrx {

// A type or an id as a command line spells it: 'Msgs', 0x4d736773, Msgs or a decimal number. None for a character
// constant that is not closed after one to four characters.
std::optional<i32> rsc_parseTypeId(std::string_view text);

struct RscSelection {
    std::optional<i32> type;
    std::optional<i32> id;

    bool wantsType(u32 candidate) const { return !type || static_cast<u32>(*type) == candidate; }
    bool wantsId(i32 candidate) const { return !id || *id == candidate; }

    // Takes the word if it is one of the two options. A bad constant is reported and ends the program.
    bool takeOption(std::string_view word);
};

}  // namespace qrx
