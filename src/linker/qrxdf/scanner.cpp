#include "linker/qrxdf/scanner.h"

#include <optional>
#include <utility>

#include "tools/str_util.h"

namespace qrx::df {

namespace {

constexpr std::string_view kLineJoin = "\\\n";

size_t afterJoins(const SourceFile& file, size_t position) {
    while (std::string_view(file.text).substr(position).starts_with(kLineJoin)) position += kLineJoin.size();
    return position;
}

std::optional<char> peek(const SourceFile& file, size_t ahead = 0) {
    for (size_t position = afterJoins(file, file.position); position < file.text.size();
         position = afterJoins(file, position + 1)) {
        if (ahead-- == 0) return file.text[position];
    }
    return std::nullopt;
}

// There is a character to take.
char take(SourceFile& file) {
    const size_t position = afterJoins(file, file.position);
    file.line += static_cast<u32>((position - file.position) / kLineJoin.size());
    file.position = position + 1;
    return file.text[position];
}

bool takePair(SourceFile& file, char first, char second) {
    if (peek(file) != first || peek(file, 1) != second) return false;
    take(file);
    take(file);
    return true;
}

// False when the file ends first.
bool skipToCommentEnd(SourceFile& file) {
    while (!takePair(file, '*', '/')) {
        if (!peek(file)) return false;
        if (take(file) == '\n') ++file.line;
    }
    return true;
}

bool isBlank(std::optional<char> c) { return c && *c != '\n' && strUtil_isSpace(*c); }

// Answers whether there were any.
bool skipBlanks(SourceFile& file) {
    const size_t start = file.position;
    for (;;) {
        if (isBlank(peek(file))) {
            take(file);
        } else if (takePair(file, '/', '*')) {
            file.endedInComment = !skipToCommentEnd(file);
        } else {
            return file.position != start;
        }
    }
}

}  // namespace

Token qrxdfPp_getChar(SourceFile& file) {
    if (std::exchange(file.lineEnded, false)) ++file.line;
    if (skipBlanks(file) && !file.endedInComment) return {Token::Kind::Blank, " "};
    if (!peek(file)) return {};

    const char first = take(file);
    file.lineEnded = first == '\n';
    if (!strUtil_isIdentChar(first)) return {file.lineEnded ? Token::Kind::LineEnd : Token::Kind::Character, {first}};

    Token word{Token::Kind::Word, {first}};
    while (strUtil_isIdentChar(peek(file).value_or(' '))) word.text += take(file);
    return word;
}

}  // namespace qrx::df
