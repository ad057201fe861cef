#include "tools/args.h"

#include <new>

#include "platform/file.h"
#include "tools/str_util.h"
#include "tools/tool_msg.h"

namespace qrx {

namespace {

constexpr int kMaxResponseDepth = 3;
constexpr std::string_view kResponseMark = "@";

void addWord(ArgVector& vector, std::string_view word, int depth) {
    if (strUtil_consume(word, kResponseMark)) {
        args_readResponseFile(vector, word, depth);
    } else {
        vector.words.emplace_back(word);
    }
}

// Takes one word, which may be empty, and the separator after it off the text.
std::string takeWord(std::string_view& text) {
    std::string word;
    bool quoted = false;
    while (!text.empty()) {
        if (strUtil_consume(text, "\\\"")) {
            word += '"';
            continue;
        }
        const char c = text.front();
        text.remove_prefix(1);
        if (c == '\n' || (strUtil_isSpace(c) && !quoted)) break;
        if (c == '"') {
            quoted = !quoted;
        } else {
            word += c;
        }
    }
    return word;
}

}  // namespace

ArgVector args_build(std::string_view optionsVariable, Arguments arguments) try {
    ArgVector vector;
    vector.words.emplace_back(arguments.empty() ? "" : arguments.front());
    if (!optionsVariable.empty()) args_splitWords(vector, process_variable(optionsVariable).value_or(""));
    for (size_t at = 1; at < arguments.size(); ++at) addWord(vector, arguments[at], 0);
    return vector;
} catch (const std::bad_alloc&) {
    toolMsg_giveUp("Insufficient memory for processing arguments.\n");
}

void args_splitWords(ArgVector& vector, std::string_view text, int depth) {
    while (!text.empty()) {
        if (const std::string word = takeWord(text); !word.empty()) addWord(vector, word, depth);
    }
}

void args_readResponseFile(ArgVector& vector, std::string_view name, int depth) {
    if (++depth > kMaxResponseDepth) toolMsg_giveUp("Response file nest level exceeded (%d).\n", kMaxResponseDepth);
    std::string contents;
    if (file_readText(name, contents)) toolMsg_giveUp("Can't open response file -> \"@%s\"\n", name);
    vector.responseFiles.emplace_back(name);

    for (std::string_view rest = contents; !rest.empty();) {
        std::string_view line = strUtil_splitAt(rest, '\n');
        if (strUtil_consume(line, kResponseMark)) {
            args_readResponseFile(vector, line, depth);  // the whole line is the name, blanks and all
        } else {
            args_splitWords(vector, line, depth);
        }
    }
}

}  // namespace qrx
