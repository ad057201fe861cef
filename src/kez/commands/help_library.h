// The help library: a text file of topics, which is found and indexed when help is first asked for.
//
//     #1 name     opens a topic of level 1 to 9, under the last one of the level above
//     #/name      opens a qualifier of the last such topic, whose text is also a part of that topic's
//     ! remark    is never shown; any other line is text
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kez/support/text_stream.h"

namespace qrx::kez {

struct HelpTopic {
    std::string name;
    u64 textPosition = 0;
    std::vector<HelpTopic> subtopics{};  // by name, whatever its letter case
};

struct HelpLibrary {
    std::string programDirectory;
    std::optional<TextStream> stream{};
    HelpTopic root{};
};

// Does nothing when the library is open already. NOFILE when there is none.
CondValue help_open(HelpLibrary& library);

// Null when there is none of that name.
const HelpTopic* help_findSubtopic(const HelpTopic& topic, std::string_view name);

std::vector<std::string> help_readText(HelpLibrary& library, const HelpTopic& topic);

}  // namespace qrx::kez
