// Opening the design file, at start-up and by the kez command, with the start-up command files that go with it.
#pragma once

#include <span>
#include <string_view>

#include "kez/commands/editor.h"

namespace qrx::kez {

// Opens the design file that the words name, or asks for one, and runs the start-up files and those named with "@".
// False when no design file could be opened.
bool kez_openInitialFiles(Editor& editor, std::span<const std::string_view> words);

// The open file stays open when the other cannot be. An empty name opens it again.
void cmd_switchFile(Editor& editor, std::string_view name);

}  // namespace qrx::kez
