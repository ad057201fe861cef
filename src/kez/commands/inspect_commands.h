// The commands that look at the selected elements and change nothing.
#pragma once

#include "kez/commands/command_block.h"
#include "kez/commands/edited_file.h"

namespace qrx::kez {

void cmd_type(EditedFile& file, const Selection& selection);
void cmd_find(EditedFile& file, const Selection& selection);
void cmd_summary(EditedFile& file, const Selection& selection);
void cmd_verify(EditedFile& file, const Selection& selection);

// One element, as `type` shows it.
void cmd_typeElement(const ElementContext& element);

// Sets an element's lines off from the next one's, when there are several of them.
void cmd_separateElements(const DisplaySettings& display);

// A verdict, the queued messages that explain it, and an empty line.
void cmd_reportVerdict(VerifyVerdict verdict);

}  // namespace qrx::kez
