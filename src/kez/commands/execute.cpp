/*
 * Turns a command line into a parsed block and hands it to the function for its command. Lines
 * come from the prompt loop or from a command file, and both go through cmd_execute, which puts
 * the line's own settings in force before it dispatches. A command file may name another, so these
 * functions call each other in a circle, and the nest in the editor counts how deep that has gone.
 * Both loops look at the running flag and at the exit request before each line.
 */
#include "kez/commands/execute.h"

#include "kez/commands/change_commands.h"
#include "kez/commands/evaluate.h"
#include "kez/commands/file_commands.h"
#include "kez/commands/file_search.h"
#include "kez/commands/help.h"
#include "kez/commands/inspect_commands.h"
#include "kez/commands/patch.h"
#include "kez/commands/set_show.h"
#include "kez/commands/startup.h"
#include "kez/support/terminal.h"
#include "tools/str_util.h"

namespace qrx::kez {
namespace {

// Bounds the recursion, so that a file which runs itself comes to an end. The check comes before
// the count goes up: the 32nd file finds a depth of 31 and runs, the 33rd finds 32 and is refused.
constexpr int kMaxCommandFileDepth = 32;

bool isRunning(const Editor& editor) { return editor.running && !term_exitRequest(); }

void cmd_atFile(Editor& editor, std::string_view name) {
    if (const std::optional<FsSpec> spec = kez_findCommandFile(name)) {
        cmd_runFile(editor, *spec);
    } else {
        term_print("file <%s> not found", name);
    }
}

void cmd_dispatch(Editor& editor, const CommandBlock& block) {
    // Bound before the switch, so it is stale once cmd_switchFile has put another file in its
    // place. Nothing after the switch may use it.
    EditedFile& file = *editor.file;
    // clang-format off
    switch (block.command) {
    case Command::Backup:      cmd_backup(editor, block.text); break;
    case Command::Close:       cmd_close(editor); break;
    case Command::CommandFile: cmd_atFile(editor, block.text); break;
    case Command::Delete:      cmd_delete(file, block.selection); break;
    case Command::Demarcate:   cmd_demarcate(file, block.selection); break;
    case Command::Evaluate:    cmd_evaluate(block.value); break;
    case Command::Exit:        editor.running = false; break;
    case Command::Find:        cmd_find(file, block.selection); break;
    case Command::Help:        help_command(editor.help, block.text); break;
    case Command::Kez:         cmd_switchFile(editor, block.text); break;
    case Command::List:        term_rawWrite("LIST"); break;
    case Command::Magic:       term_rawWrite("Sorry, command is incomplete"); break;
    case Command::Modify:      cmd_modify(file, block.modification, block.selection); break;
    case Command::Open:        cmd_openOutput(editor, block.openMode, block.text); break;
    case Command::Patch:       cmd_patch(editor, block); break;
    case Command::Remove:      cmd_remove(file, block.selection); break;
    case Command::Repair:      cmd_repair(file, block.selection); break;
    case Command::Set:         cmd_set(editor, block); break;
    case Command::Show:        cmd_show(editor, block.item); break;
    case Command::Summary:     cmd_summary(file, block.selection); break;
    case Command::Type:        cmd_type(file, block.selection); break;
    case Command::Undelete:    cmd_undelete(file, block.selection); break;
    case Command::Undemarcate: cmd_undemarcate(file); break;
    case Command::Verify:      cmd_verify(file, block.selection); break;
    case Command::Write:       cmd_write(editor, block.selection); break;
    // A line that holds only a comment parses well but names no command, and ends up here.
    case Command::None:
    case Command::Revert:      break;
    }
    // clang-format on
}

// False when the file is to stop here.
bool runFileLine(Editor& editor, std::string_view line) {
    if (term_options().has(Option::Echo)) term_outputLine(line);
    const std::string_view text = strUtil_skipSpace(line);
    // Blank lines are skipped here, so in a command file they do not mean "type next" as they do
    // at the prompt. For the rest, a line that is too long or does not parse stops the file, while
    // a command that fails in its own work does not, since cmd_execute answers only for the parse.
    return text.empty() || text.starts_with('!') || (term_checkCommandLength(line) && cmd_execute(editor, line).ok());
}

void runFileLines(Editor& editor, TextStream& stream) {
    // The overflow flag is tested at each level, so one refusal at the bottom makes all the files
    // above it stop after their current line.
    while (isRunning(editor) && !editor.commandFiles.overflowed) {
        const Outcome<std::string> line = fs_streamGetLine(stream);
        if (!line.ok() && line.status != kFs<"EOF">) msgFac_signal(line.status);
        if (!line.ok() || !runFileLine(editor, line.value)) return;
    }
}

}  // namespace

CondValue cmd_execute(Editor& editor, std::string_view line) {
    const Outcome<ParsedLine> parsed =
        grammar_parseCommand(editor.grammar, editor.settings.defaults, line.empty() ? "type next" : line);
    if (parsed.ok()) {
        // Whether a line is journalled depends on the options that the command before it has left.
        if (term_options().has(Option::Command)) term_journalCommand(parsed.value.text);
        const CommandBlock& block = parsed.value.block;
        // Replaces the options whole, with the defaults as this line's qualifiers have changed
        // them. They stay in force after the command, until the next line that parses.
        term_options() = block.settings.options;
        kez_applySettings(*editor.file, block.settings);
        cmd_dispatch(editor, block);
    }
    return parsed.status;
}

void cmd_runFile(Editor& editor, const FsSpec& spec) {
    CommandFileNest& nest = editor.commandFiles;
    if (nest.depth == kMaxCommandFileDepth) {
        term_print("command files are nested more than %d deep", kMaxCommandFileDepth);
        nest.overflowed = true;
        return;
    }
    TextStream stream;
    if (const CondValue status = fs_streamOpen(stream, spec); !status.ok()) {
        msgFac_signal(status);
        return;
    }
    // Paging must go off in the defaults as well as in the terminal's options, because cmd_execute
    // copies the defaults over the latter for each line. The returns above come before this point
    // and so have nothing to put back.
    OptionFlags& options = editor.settings.defaults.options;
    const bool paged = options.has(Option::Page);
    options.clear(Option::Page);
    term_options().clear(Option::Page);
    ++nest.depth;
    runFileLines(editor, stream);
    if (--nest.depth == 0) nest.overflowed = false;
    // Puts back the value from before the file, even if a line of the file has set paging itself.
    // A nested file finds paging already off and restores it to off, so only the outermost one can
    // turn it on again.
    options.set(Option::Page, paged);
    term_options().set(Option::Page, paged);
}

void cmd_promptLoop(Editor& editor) {
    while (isRunning(editor)) {
        // Clearing the flag first makes the test below speak of this prompt alone: no line with an
        // interrupt brings the prompt back, no line without one ends the editor.
        term_clearInterrupt();
        term_resetOutput();
        if (const std::optional<std::string> line = term_getCommand(editor.settings.prompt)) {
            // A line that is not understood has been reported, and the prompt comes back for the next.
            static_cast<void>(cmd_execute(editor, *line));
        } else if (!term_interrupted()) {
            editor.running = false;
        }
    }
}

}  // namespace qrx::kez
