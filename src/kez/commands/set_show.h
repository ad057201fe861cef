// The commands that keep settings for later commands, and that show them.
#pragma once

#include "kez/commands/editor.h"

namespace qrx::kez {

// The block's settings are in force in the design file.
void cmd_set(Editor& editor, const CommandBlock& block);

void cmd_show(const Editor& editor, Item item);

}  // namespace qrx::kez
