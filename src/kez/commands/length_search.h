// The search for a length after which a damaged chain of elements makes sense again. It only reads.
#pragma once

#include "kez/elements/element_context.h"

namespace qrx::kez {

inline constexpr u32 kMaxPatchedWords = element_wordsToFollow(kMaxCountedSize);

// How the search shows that it is at work.
enum class GuessDisplay { Spinner, Candidate };

struct GuessRequest {
    u32 from = 0;    // the first words-to-follow to try; the search goes upwards
    u32 needed = 3;  // plausible active elements in a row
    GuessDisplay display = GuessDisplay::Spinner;
};

struct LengthGuess {
    bool found = false;  // false also after an interrupt
    u32 words = 0;       // where the search stopped: all below were refused
};

LengthGuess patch_guessWordsToFollow(const ElementContext& element, const GuessRequest& request);

// The element verifies as good. The message queue is left empty.
bool patch_isGood(const ElementContext& element);

// The bytes could be an element, active or deleted.
bool patch_isPlausible(const ElementContext& element);

// What follows where the element's words to follow end it makes sense: as many plausible active elements in a row as
// confirm a length, or the end of the file. A repair takes a length that does not fit the element's data as right then.
bool patch_isFollowedSoundly(const ElementContext& element);

}  // namespace qrx::kez
