// The commands that change the selected elements, or the end of the design. Each refuses a file that is open for
// reading alone, and has written its changes when it returns.
#pragma once

#include "kez/commands/command_block.h"
#include "kez/commands/edited_file.h"

namespace qrx::kez {

void cmd_delete(EditedFile& file, const Selection& selection);
void cmd_undelete(EditedFile& file, const Selection& selection);
void cmd_modify(EditedFile& file, const Modification& change, const Selection& selection);
void cmd_repair(EditedFile& file, const Selection& selection);
void cmd_remove(EditedFile& file, const Selection& selection);
void cmd_demarcate(EditedFile& file, const Selection& selection);
void cmd_undemarcate(EditedFile& file);

}  // namespace qrx::kez
