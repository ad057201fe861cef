#include "kez/commands/length_search.h"

#include <algorithm>
#include <array>

#include "kez/elements/design_file.h"
#include "kez/elements/elem_class.h"
#include "kez/support/progress.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

constexpr u32 kSmallestLineSize = 52;

// The display moves on at every so many candidates that are refused for the one reason or the other.
constexpr u32 kImplausiblePerDisplay = 97;
constexpr u32 kCutShortPerDisplay = 74;

enum class Trial { Accepted, Implausible, CutShort, BeyondFile };

// Plausible active elements in a row that show a length to be right.
constexpr u32 kNeededToConfirm = 3;

// This near to the end of the file no element can follow a marker. But the high word of a negative coordinate looks
// like one too, and is known by the true marker behind the rest of the data.
bool isLastMarker(DesignFile& file, u32 offset) {
    std::array<ul16, kSmallestLineSize / kWordSize> words;
    if (offset + sizeof words <= file.size || !designFile_readBytes(file, offset, writableBytesOf(words)).ok()) {
        return false;
    }
    return std::is_partitioned(words.begin(), words.end(), [](u16 word) { return word == kEndOfDesignWord; });
}

// Reads on from the offset at which a candidate would end the element.
Trial tryChain(ElementContext& probe, u32 start, u32 number, u32 needed) {
    u32 active = 0;
    CondValue status = designFile_readAt(probe, start, number);
    for (; status.ok(); status = designFile_readAt(probe, probe.end(), ++number)) {
        // Half of all words look like the start of a deleted element, so one of those proves nothing.
        if (!patch_isPlausible(probe) || (probe.isDeleted() && active == 0) || term_interrupted()) {
            return Trial::Implausible;
        }
        if (probe.isActive() && ++active >= needed) return Trial::Accepted;
    }
    if (status == kDgn<"EOD">) {
        const bool endsFile =
            active > 0 ? probe.file().size - probe.end() < kBlockSize : isLastMarker(probe.file(), start);
        return endsFile ? Trial::Accepted : Trial::CutShort;
    }
    return active == 0 ? Trial::BeyondFile : Trial::CutShort;
}

class GuessProgress {
public:
    GuessProgress(GuessDisplay display, u32 candidate) : display_(display) { show(candidate); }

    void show(u32 candidate) {
        if (display_ == GuessDisplay::Candidate) {
            term_rawPrintf("WTF = %ld \r", candidate);
        } else {
            progress_spin(spinner_);
        }
    }

    void clear() const {
        if (display_ == GuessDisplay::Candidate) {
            term_rawWrite("               \r");
        } else {
            progress_clearSpin();
        }
    }

private:
    GuessDisplay display_;
    Spinner spinner_;
};

}  // namespace

bool patch_isGood(const ElementContext& element) {
    const bool good = element.elemClass().verify(element, element.file().verify).good();
    msgFac_clearQueue();
    return good;
}

// The quick check calls every application element invalid, because it knows nothing to check in one.
bool patch_isPlausible(const ElementContext& element) {
    const CondValue verdict = element.elemClass().quickCheck(element, element.file().verify).code();
    return verdict <= kDgn<"ICELEM"> || (verdict == kDgn<"IVELEM"> && patch_isGood(element));
}

bool patch_isFollowedSoundly(const ElementContext& element) {
    ElementContext probe(element.file());
    return tryChain(probe, element.end(), element.number() + 1, kNeededToConfirm) == Trial::Accepted;
}

LengthGuess patch_guessWordsToFollow(const ElementContext& element, const GuessRequest& request) {
    ElementContext probe(element.file());
    GuessProgress progress(request.display, request.from);
    LengthGuess guess{.words = request.from};
    while (guess.words <= kMaxPatchedWords && !term_interrupted()) {
        const Trial trial =
            tryChain(probe, element.offset() + element_sizeOf(guess.words), element.number() + 1, request.needed);
        guess.found = trial == Trial::Accepted;
        if (guess.found || trial == Trial::BeyondFile) break;
        if (++guess.words % (trial == Trial::Implausible ? kImplausiblePerDisplay : kCutShortPerDisplay) == 0) {
            progress.show(guess.words);
        }
    }
    progress.clear();
    return guess;
}

}  // namespace qrx::kez
