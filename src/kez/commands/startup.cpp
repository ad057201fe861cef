#include "kez/commands/startup.h"

#include <algorithm>
#include <vector>

#include "kez/commands/execute.h"
#include "kez/commands/file_commands.h"
#include "kez/commands/file_search.h"
#include "kez/commands/inspect_commands.h"
#include "kez/commands/reports.h"
#include "kez/support/terminal.h"
#include "tools/str_util.h"

namespace qrx::kez {
namespace {

constexpr std::string_view kUserStartup = "kezini.kez";
constexpr std::string_view kDesignStartup = "kezdgn.kez";

// An `exit` in a start-up file ends that file alone.
void runStartupFile(Editor& editor, const FsSpec& spec) {
    cmd_runFile(editor, spec);
    editor.running = true;
}

void kez_runUserStartup(Editor& editor) {
    const std::optional<FsSpec> spec = kez_firstExisting({
        kez_fileNamedBy("KEZINI", kUserStartup),
        kez_inDirectoryNamedBy("KEZ_HELPLIB", kUserStartup),
        fs_specJoinPath(editor.program.directory, kUserStartup),
        kez_inDirectoryNamedBy("QV_KEZ", kUserStartup),
    });
    if (spec) runStartupFile(editor, *spec);
}

void kez_runDesignStartup(Editor& editor) {
    const std::optional<FsSpec> spec = kez_firstExisting({
        kez_fileNamedBy("KEZDGN", kDesignStartup),
        fs_specJoinPath(editor.file->spec.directory, kDesignStartup),
        kez_inDirectoryNamedBy("KEZ_HELPLIB", kDesignStartup),
        fs_specJoinPath(editor.program.directory, kDesignStartup),
    });
    if (spec) runStartupFile(editor, *spec);
}

// Takes the place of the open file, if there is one.
bool kez_openDesignFile(Editor& editor, const FsSpec& spec) {
    // The open file keeps every other writer away, and this editor's next open of it too.
    const bool reopening = editor.file && fs_specSameFile(spec, editor.file->spec);
    if (reopening) designFile_letGo(editor.file->design);
    std::unique_ptr<EditedFile> file = kez_openEditedFile(spec);
    if (!file) {
        if (reopening) designFile_holdAgain(editor.file->design);
        return false;
    }
    if (editor.file && !kez_closeEditedFile(*editor.file)) editor.writeFailed = true;
    editor.file = std::move(file);
    kez_applySettings(*editor.file, editor.settings.defaults);
    return true;
}

bool openByName(Editor& editor, std::string_view name) {
    const std::optional<FsSpec> spec = kez_findDesignFile(name);
    if (!spec) kez_reportOpenError(fs_specFullPath(fs_specSplit(name)), kFs<"NOFILE">);
    return spec && kez_openDesignFile(editor, *spec);
}

// Only someone at a terminal is asked for the name. Elsewhere a file that could not be opened ends the run, and so does
// a run that names no file.
bool openByPrompt(Editor& editor, std::span<const std::string_view> words) {
    if (!term_mayAsk()) {
        if (std::ranges::all_of(words, [](std::string_view word) { return word.starts_with('@'); })) {
            msgFac_signal(kFs<"NONAME">);
        }
        return false;
    }
    const std::optional<FsSpec> answer = fs_specPrompt("Enter Design File name");
    return answer && openByName(editor, fs_specPath(*answer));
}

// Answers the command files among the words. A design file that fails to open, or a second one, ends them.
std::vector<FsSpec> takeArguments(Editor& editor, std::span<const std::string_view> words) {
    std::vector<FsSpec> commandFiles;
    for (std::string_view word : words) {
        if (strUtil_consume(word, "@")) {
            if (std::optional<FsSpec> spec = kez_findCommandFile(word)) commandFiles.push_back(std::move(*spec));
        } else if (editor.file || !openByName(editor, word)) {
            break;
        }
    }
    return commandFiles;
}

void prepareOpenFile(Editor& editor) {
    kez_countElements(*editor.file);
    if (term_options().has(Option::Banner)) {
        cmd_printBanner(*editor.file);
        term_printLine("");
    }
    kez_runDesignStartup(editor);
}

}  // namespace

bool kez_openInitialFiles(Editor& editor, std::span<const std::string_view> words) {
    const std::vector<FsSpec> commandFiles = takeArguments(editor, words);
    if (!editor.file && !openByPrompt(editor, words)) return false;
    kez_runUserStartup(editor);
    if (term_options().has(Option::Banner)) msgFac_showVersion();
    prepareOpenFile(editor);
    for (const FsSpec& spec : commandFiles) cmd_runFile(editor, spec);
    if (const ElementContext& element = editor.file->design.current; commandFiles.empty() && element.number() > 0) {
        cmd_typeElement(element);
    }
    return true;
}

void cmd_switchFile(Editor& editor, std::string_view name) {
    const std::optional<FsSpec> spec = kez_findDesignFile(name.empty() ? fs_specPath(editor.file->spec) : name);
    if (!spec) {
        kez_reportOpenError(name, kFs<"NOFILE">);
    } else if (kez_mayUseAs(editor, *spec, FileRole::Design) && kez_openDesignFile(editor, *spec)) {
        prepareOpenFile(editor);
    }
}

}  // namespace qrx::kez
