#include "kez/commands/kez_main.h"

#include <vector>

#include "kez/commands/execute.h"
#include "kez/commands/file_commands.h"
#include "kez/commands/file_search.h"
#include "kez/commands/message_overrides.h"
#include "kez/commands/startup.h"
#include "kez/support/terminal.h"
#include "platform/path.h"
#include "tools/str_util.h"
#include "tools/tool.h"
#include "tools/tool_msg.h"

namespace qrx::kez {
namespace {

constexpr size_t kMaxFileArguments = 10;

struct CommandLine {
    TermRequest terminal = TermRequest::Console;
    std::vector<std::string_view> files;
};

class KezTool final : public Tool {
public:
    void reportFatal(std::string_view text) override {
        term_beginCloseDown();
        term_puts(text);
    }
};

// An option and an absolute path both begin with "/".
bool isOption(std::string_view word) {
    return word.starts_with('/') && word.find('/', 1) == std::string_view::npos && !fs_specExists(fs_specSplit(word));
}

// None when an option is unknown.
std::optional<CommandLine> kez_parseArguments(Arguments arguments) {
    CommandLine line;
    for (const std::string_view word : arguments.subspan(arguments.empty() ? 0 : 1)) {
        if (!isOption(word)) {
            if (line.files.size() < kMaxFileArguments) line.files.push_back(word);
        } else if (strUtil_equalNoCase(word.substr(0, 2), "/W")) {
            line.terminal = TermRequest::Window;
        } else {
            return std::nullopt;
        }
    }
    return line;
}

void applyOverrides(const FsSpec& program) {
    const std::string name = fs_specMerge(".mgx", program.name);
    const std::optional<FsSpec> spec =
        kez_firstExisting({fs_specJoinPath(program.directory, name), kez_inDirectoryNamedBy("KEZ_HELPLIB", name)});
    if (spec) mgx_load(*spec);
}

void kez_initialize(Editor& editor, TermRequest terminal) {
    mgx_registerFacilities();
    term_init(terminal);
    editor.program = fs_specSplit(path_program().value_or("kez"));
    editor.help.programDirectory = editor.program.directory;
    applyOverrides(editor.program);
    msgFac_setOutput(term_printLine);
    term_catchInterrupt();
}

// False when anything, now or earlier, could not be written, or a command file could not be read.
bool closeDown(Editor& editor) {
    term_beginCloseDown();
    const bool designWritten = !editor.file || kez_closeEditedFile(*editor.file);
    cmd_close(editor);
    return term_close() && designWritten && !editor.writeFailed && !editor.readFailed;
}

int runEditor(const CommandLine& line) {
    Editor editor;
    kez_initialize(editor, line.terminal);
    const bool opened = kez_openInitialFiles(editor, line.files);
    if (opened) cmd_promptLoop(editor);
    const bool written = closeDown(editor);
    return term_exitRequest().value_or(opened && written ? kExitSuccess : kExitFailure);
}

}  // namespace

int kez_main(Arguments arguments) {
    KezTool tool;
    return tool_run(tool, [arguments] {
        const std::optional<CommandLine> line = kez_parseArguments(arguments);
        if (!line) {
            toolMsg_printErr("usage: kez [/W] [design-file] [@command-file ...]\n");
            return kExitFailure;
        }
        return runEditor(*line);
    });
}

}  // namespace qrx::kez
