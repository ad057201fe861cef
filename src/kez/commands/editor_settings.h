// The editor's settings, with their values at start-up. Only `set` changes them.
#pragma once

#include <string>
#include <string_view>

#include "kez/elements/settings.h"
#include "kez/support/options.h"

namespace qrx::kez {

inline constexpr std::string_view kDefaultPrompt = "KeZ> ";

// Without any of these every element matches.
inline constexpr Criteria kAllCriteria = ~Criteria{Criterion::CaseSensitive, Criterion::Grep};

// What a command starts from, and its qualifiers change for that command alone.
struct CommandSettings {
    OptionFlags options = kDefaultOptions;
    DisplaySettings display;
    SearchCriteria search;
    VerifySettings verify;
    RepairActions repair;
};

struct EditorSettings {
    CommandSettings defaults;
    u32 listCount = 3;  // how many elements the patch dialogues look at
    std::string prompt{kDefaultPrompt};
};

}  // namespace qrx::kez
