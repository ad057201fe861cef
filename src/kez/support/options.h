// The option word: the modes of one command, or of the editor as a whole.
#pragma once

#include "tools/flags.h"

namespace qrx::kez {

enum class Option : u32 {
    ReadOnly = 0x100,         // accepted, without effect
    Logging = 0x400,          // report every element that a command changes
    Fix = 0x4000,             // accepted, without effect
    Complex = 0x8000,         // extend a range to the end of the complex element in which it ends
    Banner = 0x20000,         // print the version and the file's banner at start-up
    Summary = 0x40000,        // print the total line of a command
    Screen = 0x1000000,       // show ordinary output
    Page = 0x2000000,         // stop after each page
    JournalFile = 0x4000000,  // write the journal
    Command = 0x8000000,      // write command lines to the journal
    Echo = 0x10000000,        // show the lines of a command file before they run
};

using OptionFlags = Flags<Option>;

inline constexpr OptionFlags kDefaultOptions{Option::Command, Option::Page, Option::Screen, Option::Summary,
                                             Option::Banner};

}  // namespace qrx::kez
