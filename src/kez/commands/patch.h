// The patch command, which corrects a length and moves no byte: an element's words to follow (patch_wtf.cpp), or a
// complex header's words in description (patch_wid.cpp).
#pragma once

#include "kez/commands/editor.h"

namespace qrx::kez {

void cmd_patch(Editor& editor, const CommandBlock& block);

// These work on the current element, and answer whether it counts as patched.
bool patch_wtf(Editor& editor);
bool patch_wid(Editor& editor);
bool patch_autoWid(DesignFile& design);

// `searchedUpTo` is shared by the elements of one command, which come in ascending order: the offset below which the
// search has found that no chain of elements starts. It keeps a long stretch of rubbish from being searched anew for
// every piece of it.
bool patch_autoWtf(DesignFile& design, u32& searchedUpTo);

// ---- For the two dialogues ----

struct PatchRequest {
    PatchCommand command = PatchCommand::Quit;
    std::optional<u32> number{};
};

struct PatchPrompt {
    std::string_view text;
    std::string_view helpTopic;
    bool journalled;
};

// Prompts until there is a command for the dialogue, and meanwhile runs help, set and show. The end of input quits.
PatchRequest patch_readRequest(Editor& editor, const PatchPrompt& prompt);

// Moves a copy of a context on to the next element. False at the marker, after an interrupt, and after a report.
bool patch_stepForListing(ElementContext& element);

void patch_listElement(const ElementContext& element, const DisplaySettings& display);

}  // namespace qrx::kez
