// Patching an element's words to follow, by dialogue and automatically.
#include <algorithm>

#include "kez/commands/editor_messages.h"
#include "kez/commands/inspect_commands.h"
#include "kez/commands/length_search.h"
#include "kez/commands/patch.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

constexpr PatchPrompt kPrompt{.text = "Patch WTF> ", .helpTopic = "patch wtf", .journalled = true};

// A failure to write the length is kept for the flush; so is one to read the element anew with it.
void applyLength(DesignFile& design, u32 words) {
    if (words != design.current.wordsToFollow()) {
        const ElementPrefix prefix{design.current.as<ElementPrefix>().identity, static_cast<u16>(words)};
        designFile_noteReadFailure(design, designFile_writePrefix(design, prefix));
    }
}

// ---- The dialogue. The length that is being tried is the current element's own ----

void listFollowing(const ElementContext& patched, u32 count, const DisplaySettings& display) {
    term_output("WTF = %ld     ", patched.wordsToFollow());
    for (ElementContext element = patched; count > 0 && patch_stepForListing(element); --count) {
        patch_listElement(element, display);
    }
}

void verifyFollowing(const ElementContext& patched, u32 count) {
    term_output("WTF = %ld", patched.wordsToFollow());
    for (ElementContext element = patched; count > 0 && patch_stepForListing(element); --count) {
        element.elemClass().print(element, {});
        msgFac_clearQueue();
        if (const VerifyVerdict verdict = element.elemClass().verify(element, element.file().verify);
            !verdict.ignored()) {
            cmd_reportVerdict(verdict);
        }
    }
}

u32 limitedLength(i64 words) {
    if (words > kMaxPatchedWords) {
        msgFac_signal(kKez<"PATWTFMAXLEN">);
    } else if (words < 0) {
        msgFac_signal(kKez<"PATWTFMINLEN">);
    }
    return static_cast<u32>(std::clamp<i64>(words, 0, kMaxPatchedWords));
}

u32 wordsForData(const ElementContext& element) {
    const u32 size = element.elemClass().dataSize(element);
    return element_wordsToFollow(std::clamp<u32>(size, sizeof(ElementPrefix), kMaxCountedSize));
}

// The counts that size an element's data may lie beyond a length that is too small, so the length grows until they
// have all been seen. It grows only while the element takes each length given, which one that the file ends inside
// does not: the length then stays as the file has it.
void applyLengthOfData(DesignFile& design) {
    u32 words = wordsForData(design.current);
    applyLength(design, words);
    while (design.writeStatus.ok() && design.current.wordsToFollow() == words) {
        const u32 more = wordsForData(design.current);
        if (more <= words) break;
        words = more;
        applyLength(design, words);
    }
}

// A second search goes on behind the length that the first has found.
std::optional<u32> searchLength(const ElementContext& element, u32 needed, std::optional<u32> foundBefore) {
    const u32 words = element.wordsToFollow();
    const u32 from = std::max(words == foundBefore ? words + 1 : words, kMinWordsToFollow);
    const LengthGuess guess = patch_guessWordsToFollow(element, {from, needed, GuessDisplay::Candidate});
    return guess.found ? std::optional(guess.words) : std::nullopt;
}

// ---- Without a dialogue ----

// The element's length, its index to attributes and the size of its data do not contradict each other.
bool sizesAgree(const ElementContext& element) {
    const u32 dataSize = element.elemClass().dataSize(element);
    return element.size() <= kMaxElementSize && element.elemClass().dataEnd(element) <= dataSize &&
           dataSize <= element.size();
}

// Whatever else is wrong with such an element, a greater length would only swallow sound ones.
bool leadsToSoundElement(const ElementContext& element) {
    ElementContext next = element;
    CondValue status = next.step();
    while (status.ok() && next.isDeleted()) status = next.step();
    return status.ok() ? patch_isPlausible(next) || patch_isGood(next) : status == kDgn<"EOD">;
}

}  // namespace

bool patch_wtf(Editor& editor) {
    DesignFile& design = editor.file->design;
    const ElementContext& element = design.current;
    const u32 wordsBefore = element.wordsToFollow();
    std::optional<u32> found;
    for (;;) {
        const auto [command, number] = patch_readRequest(editor, kPrompt);
        const u32 count = number.value_or(editor.settings.listCount);
        const i64 words = element.wordsToFollow();
        switch (command) {
        case PatchCommand::Save: return true;
        case PatchCommand::None:
        case PatchCommand::Quit: applyLength(design, wordsBefore); return false;
        case PatchCommand::List: listFollowing(element, count, design.display); continue;
        case PatchCommand::Verify: verifyFollowing(element, count); continue;
        case PatchCommand::More: applyLength(design, limitedLength(words + number.value_or(1))); break;
        case PatchCommand::Fewer: applyLength(design, limitedLength(words - number.value_or(1))); break;
        case PatchCommand::Exactly: applyLength(design, limitedLength(count)); break;
        case PatchCommand::Guess: applyLengthOfData(design); break;
        case PatchCommand::Automatic:
            if (const std::optional<u32> guess = searchLength(element, count, found)) {
                found = guess;
                applyLength(design, *guess);
            }
            break;
        }
        listFollowing(element, editor.settings.listCount, {});
    }
}

bool patch_autoWtf(DesignFile& design, u32& searchedUpTo) {
    const ElementContext& element = design.current;
    if (element.isEndOfDesign() || patch_isPlausible(element) || patch_isGood(element)) return false;
    const bool consistent = sizesAgree(element);
    const u32 unsearched = std::max(searchedUpTo, element.offset() + element_sizeOf(kMinWordsToFollow));
    const u32 from =
        std::max(element_wordsToFollow(unsearched - element.offset()), consistent ? wordsForData(element) : 0);
    const LengthGuess guess = patch_guessWordsToFollow(element, {.from = from});
    searchedUpTo = element.offset() + element_sizeOf(guess.words);

    const u32 words = element.wordsToFollow();
    if (!guess.found || guess.words == words || (consistent && guess.words > words && leadsToSoundElement(element))) {
        return false;
    }
    if (!kez_mayChangeElement(element, {element.as<ElementPrefix>().identity, static_cast<u16>(guess.words)})) {
        return false;
    }
    applyLength(design, guess.words);
    return true;
}

}  // namespace qrx::kez
