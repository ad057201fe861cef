/*
 * Draws a 65-mark bar and a one-character spinner by rewriting the current line with carriage
 * returns. progress_start lays out dashes, and progress_update enters progress_draw only once the
 * threshold is reached. progress_end blanks the line and resets the bar.
 */
#include "kez/support/progress.h"

#include <algorithm>
#include <limits>

#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

constexpr u64 kBarLength = 65;
constexpr int kWholePercent = 100;
constexpr std::string_view kSpinnerFaces = "-\\|/";

// The step is rounded down, so a threshold can come early, and progress_draw then adds nothing:
// for a total of 1000 the step is 15, but the first mark falls due at 16 (16 * 65 / 1000 = 1).
u64 thresholdAfter(u64 marks, u64 total) {
    if (marks == kBarLength || total == 0) return std::numeric_limits<u64>::max();
    return std::min((marks + 1) * std::max<u64>(total / kBarLength, 1), total);
}

}  // namespace

ProgressBar progress_start(u64 total) {
    // The second return and four blanks put the cursor on the first dash, so marks overwrite
    // dashes.
    term_writeProgress(text_format("\r    %s\r    ", std::string(kBarLength, '-')));
    return {.total = total, .marks = 0, .threshold = thresholdAfter(0, total)};
}

void progress_draw(ProgressBar& bar, u64 value) {
    // An ended bar has threshold 0, so its updates still come here; the test also prevents a
    // division by zero.
    if (bar.total == 0) return;
    const u64 due = std::min(value, bar.total) * kBarLength / bar.total;
    if (due > bar.marks) {
        term_writeProgress(std::string(due - bar.marks, '#'));
        bar.marks = due;
    }
    bar.threshold = thresholdAfter(bar.marks, bar.total);
}

void progress_end(ProgressBar& bar) {
    bar = {};
    term_writeProgress(text_format("\r    %*.*s \r", kBarLength, kBarLength, ""));
}

ProgressBar progress_startPercent() { return progress_start(kWholePercent); }

void progress_updatePercent(ProgressBar& bar, int percent) {
    progress_update(bar, static_cast<u64>(std::clamp(percent, 0, kWholePercent)));
}

void progress_endPercent(ProgressBar& bar) { progress_end(bar); }

void progress_resetSpin(Spinner& spinner) {
    spinner = {};
    progress_spin(spinner);
}

void progress_spin(Spinner& spinner) {
    term_writeProgress(text_format("%c\r", kSpinnerFaces[spinner.position]));
    spinner.position = (spinner.position + 1) % kSpinnerFaces.size();
}

void progress_clearSpin() { term_writeProgress(" \r"); }

}  // namespace qrx::kez
