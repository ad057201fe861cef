// The help command: a dialogue that walks the topics of the help library.
#pragma once

#include <string_view>

#include "kez/commands/help_library.h"

namespace qrx::kez {

// Shows the topic that the words lead to, then asks for others until the user has left the root. False when there is
// no library.
bool help_command(HelpLibrary& library, std::string_view words);

}  // namespace qrx::kez
