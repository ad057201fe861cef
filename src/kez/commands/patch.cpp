/*
 * Runs the patch command, by dialogue on the first selected element or automatically on the whole
 * selection, and holds what the two dialogues share. cmd_patch picks the way and the field, counts
 * the patched elements in a tally, and lets search_endChanges decide from the ending status
 * whether the total is printed. The dialogues work on the design's current element, so the search
 * has to make one current before they start. Their prompt loop handles help, set and show itself
 * and returns only with a request for the dialogue.
 */
#include "kez/commands/patch.h"

#include "kez/commands/editor_messages.h"
#include "kez/commands/help.h"
#include "kez/commands/inspect_commands.h"
#include "kez/commands/reports.h"
#include "kez/commands/search.h"
#include "kez/commands/set_show.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

CondValue patchByDialogue(Editor& editor, const CommandBlock& block, Tally& patched) {
    const ElementContext& element = editor.file->design.current;
    SearchWalk walk(*editor.file, Purpose::Change);
    if (const CondValue status = search_first(walk, block.selection); !status.ok()) {
        return status;
    }
    if (element.isEndOfDesign()) return kDgn<"EOD">;
    if (block.patchField == PatchField::WordsToFollow ? patch_wtf(editor) : patch_wid(editor)) {
        patched.add(element.number());
    }
    // The answer is the same whether the dialogue stored a length or was quit; the tally alone
    // tells the two apart.
    return kDgn<"NOELEM">;
}

// Each new length decides which element comes next, so this selection is made on the way.
CondValue patchEveryWtf(EditedFile& file, const Selection& selection, Tally& patched) {
    u32 searchedUpTo = 0;
    return search_forEach(file, selection, Purpose::Change, [&](const ElementContext& element) {
        if (patch_autoWtf(file.design, searchedUpTo)) patched.add(element.number());
        // patch_autoWtf answers only whether the element counts as patched, so a failed write
        // reaches the search through this status.
        return file.design.writeStatus;
    });
}

CondValue patchEveryWid(EditedFile& file, const Selection& selection, Tally& patched) {
    const ElementChange patch = [&](const ElementContext&, u32 number) {
        if (patch_autoWid(file.design)) patched.add(number);
        return kSuccess;
    };
    // A new type may make an element a complex header, or any other element.
    return search_changeEach(file, selection, patch, ChangeReach::Anywhere);
}

void runSharedCommand(Editor& editor, const CommandBlock& block, const PatchPrompt& prompt) {
    if (block.command == Command::Help) {
        // Help without a topic shows the dialogue's own, such as patch wid.
        help_command(editor.help, block.text.empty() ? prompt.helpTopic : block.text);
    } else if (block.command == Command::Set) {
        kez_applySettings(*editor.file, block.settings);
        cmd_set(editor, block);
    } else if (block.command == Command::Show) {
        kez_applySettings(*editor.file, block.settings);
        cmd_show(editor, block.item);
    }
}

}  // namespace

void cmd_patch(Editor& editor, const CommandBlock& block) {
    EditedFile& file = *editor.file;
    if (!kez_mayChange(file)) return;
    Tally patched(kKez<"PATCHED">, kKez<"PATCHTOTAL">);
    CondValue ending;
    if (!block.automatic) {
        ending = patchByDialogue(editor, block, patched);
    } else if (block.patchField == PatchField::WordsToFollow) {
        ending = patchEveryWtf(file, block.selection, patched);
    } else {
        ending = patchEveryWid(file, block.selection, patched);
    }
    if (search_endChanges(file, ending)) patched.printTotal();
}

PatchRequest patch_readRequest(Editor& editor, const PatchPrompt& prompt) {
    while (!term_exitRequest()) {
        // An interrupt left from an earlier listing has to go first, or the test behind term_gets
        // would take the end of input for an interrupt and prompt again.
        term_clearInterrupt();
        term_resetOutput();
        term_rawWrite(prompt.text);
        const std::optional<std::string> line = term_gets();
        if (!line && !term_interrupted()) break;
        const Outcome<ParsedLine> parsed =
            grammar_parsePatch(editor.grammar, editor.settings.defaults, line.value_or(""));
        // A missing line gets this far only after an interrupt. It leads to a new prompt, as does
        // a line that does not parse.
        if (!line || !parsed.ok()) continue;
        if (prompt.journalled && term_options().has(Option::Command)) term_journalOutput(parsed.value.text);
        const CommandBlock& block = parsed.value.block;
        if (block.patchCommand != PatchCommand::None) return {block.patchCommand, block.number};
        runSharedCommand(editor, block, prompt);
    }
    return {PatchCommand::Quit};
}

// The interrupt is tested after the step, so the context may have moved on although the answer is
// false.
bool patch_stepForListing(ElementContext& element) {
    const CondValue status = element.step();
    if (!status.ok() && status != kDgn<"EOD">) msgFac_signal(status);
    return status.ok() && !term_interrupted();
}

void patch_listElement(const ElementContext& element, const DisplaySettings& display) {
    element.elemClass().print(element, display);
    cmd_separateElements(display);
}

}  // namespace qrx::kez
