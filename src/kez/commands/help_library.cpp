#include "kez/commands/help_library.h"

#include <algorithm>

#include "kez/commands/file_search.h"
#include "kez/support/messages.h"
#include "kez/support/progress.h"
#include "tools/str_util.h"

namespace qrx::kez {
namespace {

constexpr std::string_view kLibraryName = "kezhelp.txt";
constexpr std::string_view kTopicMark = "#";
constexpr std::string_view kQualifierMark = "/";
constexpr std::string_view kCommentMark = "!";

std::optional<FsSpec> help_findLibrary(std::string_view programDirectory) {
    return kez_firstExisting({
        kez_inDirectoryNamedBy("QV_KEZ", kLibraryName),
        fs_specJoinPath(programDirectory, kLibraryName),
        kez_fileNamedBy("KEZ_HELPLIB", kLibraryName),
    });
}

// `open` runs from the root to the topic that was opened last; the heading is a line without its "#".
void addTopic(std::vector<HelpTopic*>& open, std::string_view heading, u64 textPosition) {
    if (heading.starts_with(kQualifierMark)) {
        open.back()->subtopics.push_back({std::string(heading), textPosition});
        return;
    }
    if (heading.empty() || !strUtil_isDigit(heading.front())) return;
    const auto level = static_cast<size_t>(heading.front() - '0');
    const std::string_view name = strUtil_skipSpace(heading.substr(1));
    if (level >= 1 && level <= open.size() && !name.empty()) {
        open.resize(level);
        open.push_back(&open.back()->subtopics.emplace_back(HelpTopic{std::string(name), textPosition}));
    }
}

void sortSubtopics(HelpTopic& topic) {
    std::stable_sort(topic.subtopics.begin(), topic.subtopics.end(),
                     [](const HelpTopic& a, const HelpTopic& b) { return strUtil_compareNoCase(a.name, b.name) < 0; });
    std::for_each(topic.subtopics.begin(), topic.subtopics.end(), sortSubtopics);
}

HelpTopic indexTopics(TextStream& stream) {
    HelpTopic root;
    std::vector<HelpTopic*> open{&root};
    ProgressBar bar = progress_start(stream.size);
    for (Outcome<std::string> line = fs_streamGetLine(stream); line.ok(); line = fs_streamGetLine(stream)) {
        if (std::string_view heading = line.value; strUtil_consume(heading, kTopicMark)) {
            addTopic(open, heading, fs_streamTell(stream));
        }
        progress_update(bar, fs_streamTell(stream));
    }
    progress_end(bar);
    sortSubtopics(root);
    return root;
}

}  // namespace

CondValue help_open(HelpLibrary& library) {
    if (library.stream) return kSuccess;
    const std::optional<FsSpec> spec = help_findLibrary(library.programDirectory);
    if (!spec) return kFs<"NOFILE">;
    TextStream stream;
    const CondValue status = fs_streamOpen(stream, *spec);
    if (status.ok()) {
        library.root = indexTopics(stream);
        library.stream = std::move(stream);
    }
    return status;
}

const HelpTopic* help_findSubtopic(const HelpTopic& topic, std::string_view name) {
    const auto found = std::find_if(topic.subtopics.begin(), topic.subtopics.end(),
                                    [name](const HelpTopic& each) { return strUtil_equalNoCase(each.name, name); });
    return found == topic.subtopics.end() ? nullptr : &*found;
}

std::vector<std::string> help_readText(HelpLibrary& library, const HelpTopic& topic) {
    TextStream& stream = *library.stream;
    stream.position = topic.textPosition;
    std::vector<std::string> text;
    for (Outcome<std::string> line = fs_streamGetLine(stream); line.ok(); line = fs_streamGetLine(stream)) {
        if (std::string_view heading = line.value; strUtil_consume(heading, kTopicMark)) {
            if (!heading.starts_with(kQualifierMark) || topic.name.starts_with(kQualifierMark)) break;
        } else if (!line.value.starts_with(kCommentMark)) {
            text.push_back(std::move(line.value));
        }
    }
    return text;
}

}  // namespace qrx::kez
