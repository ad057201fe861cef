// The state of one run of the editor.
#pragma once

#include "kez/commands/edited_file.h"
#include "kez/commands/grammar.h"
#include "kez/commands/help_library.h"
#include "kez/commands/output_file.h"

namespace qrx::kez {

struct CommandFileNest {
    int depth = 0;
    bool overflowed = false;  // all that are running stop
};

struct Editor {
    FsSpec program;
    EditorSettings settings;
    Grammar grammar;
    HelpLibrary help;
    CommandFileNest commandFiles;

    std::unique_ptr<EditedFile> file;  // never null while commands run
    std::optional<OutputFile> output;

    bool running = true;
    bool writeFailed = false;  // for the exit status
    bool readFailed = false;   // a command file could not be read to its end, so the run fails
};

}  // namespace qrx::kez
