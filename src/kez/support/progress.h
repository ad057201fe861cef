// The progress bar and the spinner of long operations. They draw on the error stream, apart from the dialogue.
#pragma once

#include "platform/integers.h"

namespace qrx::kez {

struct ProgressBar {
    u64 total = 0;
    u64 marks = 0;
    u64 threshold = 0;  // the value at which the next mark may be due
};

[[nodiscard]] ProgressBar progress_start(u64 total);
void progress_draw(ProgressBar& bar, u64 value);
void progress_end(ProgressBar& bar);

// Cheap enough to call for every element.
inline void progress_update(ProgressBar& bar, u64 value) {
    if (value >= bar.threshold) {
        progress_draw(bar, value);
    }
}

// The same bar for a caller who counts in percent. A value outside 0 to 100 is taken as the nearest end.
[[nodiscard]] ProgressBar progress_startPercent();
void progress_updatePercent(ProgressBar& bar, int percent);
void progress_endPercent(ProgressBar& bar);

struct Spinner {
    size_t position = 0;
};

void progress_resetSpin(Spinner& spinner);
void progress_spin(Spinner& spinner);
void progress_clearSpin();

}  // namespace qrx::kez
