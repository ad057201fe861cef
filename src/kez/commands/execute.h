// Running command lines, from the prompt and from command files.
#pragma once

#include "kez/commands/editor.h"

namespace qrx::kez {

// Answers how the parse went. A command that was understood reports its own failures, and counts as a success.
CondValue cmd_execute(Editor& editor, std::string_view line);

// Runs the lines of a file, unpaged, up to the first that is not understood.
void cmd_runFile(Editor& editor, const FsSpec& spec);

// Prompts for commands and runs them, until one of them, the end of input or a signal ends the editor.
void cmd_promptLoop(Editor& editor);

}  // namespace qrx::kez
