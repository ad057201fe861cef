#include "kez/commands/help.h"

#include <algorithm>
#include <utility>

#include "kez/support/scan.h"
#include "kez/support/terminal.h"
#include "kez/support/wildcard.h"

namespace qrx::kez {
namespace {

constexpr std::string_view kIntroductionTopic = "help";
constexpr int kPageLength = term_getSize().rows;
constexpr int kLinesWorthAList = 5;  // with fewer left, a list of subtopics begins a new page
constexpr size_t kIndentPerLevel = 2;
constexpr size_t kListIndent = 4;
constexpr size_t kListWidth = term_getSize().columns - 2 * kListIndent;
constexpr size_t kColumnWidth = 12;
constexpr size_t kColumnGap = 3;

// Help pages itself, whatever the options say, and stays out of the journal. Where nobody at a terminal reads and
// answers, it shows what it was asked for whole and asks for nothing more.
struct HelpPage {
    int lines = 0;
    int pendingBlanks = 0;  // held back, so that nothing ends in blank lines
    std::string answer;     // what was typed at the More prompt: the next topic
};

struct HelpDialogue {
    HelpLibrary& library;
    std::vector<const HelpTopic*> path{};  // from level 1 down to the current topic; empty at the root
    HelpPage page{};

    const HelpTopic& current() const { return path.empty() ? library.root : *path.back(); }
};

// ---- Paging ----

// False when the user wants no more of this text.
bool askForMore(HelpPage& page) {
    if (page.pendingBlanks > 0) term_puts("");
    page.lines = 1;
    const std::optional<std::string> answer = term_promptMore(kMorePrompt);
    if (answer && answer->empty()) return true;
    page.answer = answer.value_or("");
    term_setInterrupt();
    return false;
}

// False when the output has been stopped.
bool help_pageLine(HelpPage& page, std::string_view line) {
    if (term_interrupted()) return false;
    if (line.empty()) {
        ++page.pendingBlanks;
        return true;
    }
    ++page.lines;
    if (page.lines + page.pendingBlanks >= kPageLength && term_mayPage() && !askForMore(page)) return false;
    for (; page.pendingBlanks > 0; --page.pendingBlanks) {
        term_puts("");
        ++page.lines;
    }
    term_puts(line);
    return true;
}

void help_print(HelpPage& page, size_t indent, std::string_view text) {
    help_pageLine(page, std::string(indent, ' ').append(text));
}

// ---- Showing topics ----

void help_showText(HelpDialogue& dialogue, const HelpTopic& topic) {
    for (const std::string& line : help_readText(dialogue.library, topic)) {
        if (!help_pageLine(dialogue.page, line)) return;
    }
}

void showPath(HelpDialogue& dialogue) {
    for (size_t level = 0; level < dialogue.path.size(); ++level) {
        help_print(dialogue.page, kIndentPerLevel * level, dialogue.path[level]->name);
    }
}

void showSubtopicNames(HelpPage& page, const HelpTopic& topic) {
    help_pageLine(page, "");
    help_pageLine(page, "Additional information available:");
    help_pageLine(page, "");
    std::string line;
    for (const HelpTopic& subtopic : topic.subtopics) {
        if (!line.empty()) {
            const size_t column = (line.size() + kColumnGap + kColumnWidth - 1) / kColumnWidth * kColumnWidth;
            if (column + subtopic.name.size() < kListWidth) {
                line.resize(column, ' ');
            } else {
                help_print(page, kListIndent, std::exchange(line, {}));
            }
        }
        line += subtopic.name;
    }
    if (!line.empty()) help_print(page, kListIndent, line);
}

void listSubtopics(HelpDialogue& dialogue) {
    if (kPageLength - dialogue.page.lines < kLinesWorthAList) dialogue.page.lines = kPageLength;
    showSubtopicNames(dialogue.page, dialogue.current());
}

// A topic without subtopics is left again at once: there would be nothing to ask for in it.
void showCurrentTopic(HelpDialogue& dialogue) {
    help_pageLine(dialogue.page, "");
    showPath(dialogue);
    if (!dialogue.path.empty()) help_showText(dialogue, dialogue.current());
    if (!dialogue.current().subtopics.empty()) {
        listSubtopics(dialogue);
    } else if (!dialogue.path.empty()) {
        dialogue.path.pop_back();
    }
}

// Each topic gets a page of its own, or, where nothing is paged, a blank line before it.
void showSeveralTopics(HelpDialogue& dialogue, const std::vector<const HelpTopic*>& topics) {
    for (const HelpTopic* topic : topics) {
        if (topic != topics.front() && !term_mayPage()) help_pageLine(dialogue.page, "");
        showPath(dialogue);
        help_print(dialogue.page, kIndentPerLevel * dialogue.path.size(), topic->name);
        help_showText(dialogue, *topic);
        if (!topic->subtopics.empty()) showSubtopicNames(dialogue.page, *topic);
        dialogue.page.lines = kPageLength;
    }
}

// ---- The dialogue ----

// Takes the first word off the input. A "/" begins a word and belongs to it.
std::string_view takeWord(std::string_view& input) {
    input.remove_prefix(scan_blanks(input));
    const std::string_view word = input.substr(0, std::min(scan_nonBlanks(input), input.find('/', 1)));
    input.remove_prefix(word.size());
    return word;
}

std::vector<const HelpTopic*> matchSubtopics(const HelpTopic& topic, std::string_view word) {
    const std::string pattern = std::string(word) + '*';
    std::vector<const HelpTopic*> matches;
    for (const HelpTopic& subtopic : topic.subtopics) {
        if (scan_matchWildNoCase(subtopic.name, pattern) == 0) matches.push_back(&subtopic);
    }
    return matches;
}

// Goes down one level for each word, as long as the word names one topic.
void followWords(HelpDialogue& dialogue, std::string_view input) {
    for (std::string_view word = takeWord(input); !word.empty(); word = takeWord(input)) {
        const std::vector<const HelpTopic*> matches = matchSubtopics(dialogue.current(), word);
        if (matches.empty()) {
            help_print(dialogue.page, 0, text_format("Sorry, No documentation on %s", word));
            listSubtopics(dialogue);
            return;
        }
        if (matches.size() > 1) {
            showSeveralTopics(dialogue, matches);
            return;
        }
        dialogue.path.push_back(matches.front());
    }
    showCurrentTopic(dialogue);
}

// None at the end of input, and when nobody can be asked.
std::optional<std::string> askForTopic(HelpDialogue& dialogue) {
    if (!term_mayAsk()) return std::nullopt;
    const HelpPage lastPage = std::exchange(dialogue.page, {});
    term_clearInterrupt();
    if (!lastPage.answer.empty()) return lastPage.answer;
    if (dialogue.path.empty()) {
        term_rawWrite("\nTopic? ");
    } else {
        std::string names;
        for (const HelpTopic* topic : dialogue.path) names += topic->name + ' ';
        term_rawPrintf("\n%sSubtopic? ", names);
    }
    return term_gets();
}

void help_showTopic(HelpDialogue& dialogue, std::string_view words) {
    if (words.empty()) {
        listSubtopics(dialogue);
    } else {
        followWords(dialogue, words);
    }
    while (const std::optional<std::string> answer = askForTopic(dialogue)) {
        if (*answer == "?") {
            showCurrentTopic(dialogue);
        } else if (!answer->empty()) {
            followWords(dialogue, *answer);
        } else if (!dialogue.path.empty()) {
            dialogue.path.pop_back();
            listSubtopics(dialogue);
        } else {
            return;
        }
    }
}

}  // namespace

bool help_command(HelpLibrary& library, std::string_view words) {
    if (!help_open(library).ok()) {
        term_rawWrite("problem opening help library\n");
        return false;
    }
    HelpDialogue dialogue{library};
    const HelpTopic* introduction = help_findSubtopic(library.root, kIntroductionTopic);
    if (words.empty() && introduction != nullptr) help_showText(dialogue, *introduction);
    help_showTopic(dialogue, words);
    return true;
}

}  // namespace qrx::kez
