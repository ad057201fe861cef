/*
 * Carries out the commands that keep settings as defaults and those that display them. cmd_set
 * copies settings from the open design file, the terminal options or the command block into
 * editor.settings, whose defaults are applied again when another design file is opened. cmd_show
 * reads the state in force instead: the open design file and the terminal options, not the
 * defaults. Showing everything goes through show_all, which calls cmd_show once for each section
 * in its table.
 */
#include "kez/commands/set_show.h"

#include "kez/commands/editor_messages.h"
#include "kez/commands/file_commands.h"
#include "kez/commands/reports.h"
#include "kez/commands/show_settings.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

constexpr size_t kMaxPromptLength = 79;
constexpr size_t kFileIndent = 16;

// Gives the prompt at its full length; cmd_set cuts it afterwards, so the limit also counts the
// angle brackets and the blank put around a file name.
std::string promptOf(const CommandBlock& block, const EditedFile& file) {
    switch (block.promptSource) {
    case PromptSource::Default: return std::string(kDefaultPrompt);
    case PromptSource::FileName: return text_format("<%s> ", file.spec.name);
    case PromptSource::Text: break;
    }
    return block.text;
}

void show_files(const Editor& editor) {
    cmd_printBanner(*editor.file);
    if (const std::optional<FsSpec>& backup = editor.file->backup) {
        kez_printPath(kFileIndent, msgFac_format(kKez<"SHOWFILE_BACKUP">, fs_specFullPath(*backup)));
    }
    if (const std::optional<std::string> journal = term_journalName()) {
        const bool enabled = term_options().has(Option::JournalFile);
        // A journal that has a name is listed even while the option is off; only the state word is
        // then empty.
        const std::string_view state = enabled ? msgFac_text(kKez<"SHOWFILE_ENABLED">) : "";
        kez_printPath(kFileIndent, msgFac_format(kKez<"SHOWFILE_JOURNAL">, state, *journal));
    }
    if (const std::optional<std::string> output = cmd_outputName(editor)) {
        kez_printPath(kFileIndent, msgFac_format(kKez<"SHOWFILE_EXTERNAL">, *output));
    }
}

// Three offsets, and to their right the distance between each two, in the row of the lower one.
void show_size(const DesignFile& design) {
    constexpr std::string_view kUpperEnd = "-----";
    constexpr std::string_view kBlank = "  ";
    const u32 current = design.current.offset();
    term_output(kKez<"SHOWSIZE_EOF">, design.size, kUpperEnd, kBlank, design.endOfDesign ? kUpperEnd : kBlank);
    if (design.endOfDesign) {
        // With size 1000, marker 900 and current 300, this row gets 900 and 100, and the next one
        // 300, 600 and 700. Without a marker the current row gets just 300 and 700.
        const u32 marker = design.endOfDesign->offset;
        term_output(kKez<"SHOWSIZE_EOD">, marker, design.size - marker, kUpperEnd);
        term_output(kKez<"SHOWSIZE_CUR">, current, kBlank, marker - current, design.size - current);
    } else {
        term_output(kKez<"SHOWSIZE_CUR2">, current, design.size - current);
    }
}

void show_all(const Editor& editor) {
    // Item::All must stay out of this table, since cmd_show would then call show_all again without
    // end. Version and files are printed ahead of the loop.
    constexpr std::pair<std::string_view, Item> kSections[] = {
        {"Size", Item::Size},     {"Display", Item::Display}, {"Output", Item::Output},
        {"Repair", Item::Repair}, {"Search", Item::Search},   {"Verify", Item::Verify},
    };
    msgFac_showVersion();
    show_files(editor);
    term_outputLine("");
    for (const auto& [title, item] : kSections) {
        term_output("  %s", title);
        cmd_show(editor, item);
    }
}

}  // namespace

// Display, search, verify and repair settings are taken from the design file, so they must be in
// force there before this call. Items without a case change nothing.
void cmd_set(Editor& editor, const CommandBlock& block) {
    CommandSettings& defaults = editor.settings.defaults;
    const DesignFile& design = editor.file->design;
    switch (block.item) {
    case Item::Display: defaults.display = design.display; break;
    case Item::Search: defaults.search = design.search; break;
    case Item::Verify: defaults.verify = design.verify; break;
    case Item::Repair: defaults.repair = design.repair; break;
    // The block must carry a number for this item, as the optional is read without a test.
    case Item::List: editor.settings.listCount = *block.number; break;
    case Item::Prompt: editor.settings.prompt = promptOf(block, *editor.file).substr(0, kMaxPromptLength); break;
    case Item::Mode:
    // The assignment runs from right to left: the terminal takes the block's options first, then
    // the defaults take the same value.
    case Item::Output: defaults.options = term_options() = block.settings.options; break;
    case Item::Journal:
        // The options go to the terminal before the journal is opened and are read back
        // afterwards, so the defaults keep what cmd_openJournal leaves there.
        term_options() = block.settings.options;
        cmd_openJournal(editor, block.text);
        defaults.options = term_options();
        break;
    default: break;
    }
}

// A design file must be open for every item, even Version, because it is reached through
// editor.file before the switch.
void cmd_show(const Editor& editor, Item item) {
    const DesignFile& design = editor.file->design;
    switch (item) {
    case Item::All: return show_all(editor);
    case Item::Display: return show_display(design.display);
    case Item::Files: return show_files(editor);
    case Item::Output: return show_output(term_options());
    case Item::Repair: return show_repair(design.repair);
    case Item::Search: return show_search(design.search);
    case Item::Size: return show_size(design);
    case Item::Verify: return show_verify(design.verify);
    case Item::Version: return msgFac_showVersion();
    default: return;
    }
}

}  // namespace qrx::kez
