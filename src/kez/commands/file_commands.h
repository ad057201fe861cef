// The commands for the files beside the design file: the backup, the journal and the output design file.
#pragma once

#include "kez/commands/editor.h"

namespace qrx::kez {

enum class FileRole { Design, Backup, Journal, Output };

// False, after a report, when the file is open in another role: using it in this one would destroy it.
bool kez_mayUseAs(const Editor& editor, const FsSpec& spec, FileRole role);

// Each completes its name from the design file's.
void cmd_backup(Editor& editor, std::string_view name);
void cmd_openJournal(Editor& editor, std::string_view name);
void cmd_openOutput(Editor& editor, OpenMode mode, std::string_view name);

void cmd_write(Editor& editor, const Selection& selection);
void cmd_close(Editor& editor);

// The full path of the output design file, when one is open.
std::optional<std::string> cmd_outputName(const Editor& editor);

}  // namespace qrx::kez
