/*
 * Builds one output line at a time and passes it to the routine at each flush. format_lineWrite
 * cuts a text into words and blanks and drives the padding and appending; the wrap functions flush
 * first when the line is already too far along. Where the text ends and where the next word
 * belongs are tracked apart.
 */
#include "kez/support/format_line.h"

#include <algorithm>

#include "kez/support/scan.h"

namespace qrx::kez {
namespace {

constexpr size_t kLongestLine = 512;
constexpr size_t kTabInterval = 8;

// Strictly past the column: 3 gives 8, and 8 gives 16.
size_t tabStopAfter(size_t column) { return (column / kTabInterval + 1) * kTabInterval; }

size_t roomIn(const FormatLine& line) { return kLongestLine - line.text.size(); }

}  // namespace

void format_lineClear(FormatLine& line) {
    line.text.clear();
    line.column = line.pendingColumn = 0;
}

void format_lineFlush(FormatLine& line) {
    if (line.routine) line.routine(line.text);
    format_lineClear(line);
}

void format_lineAppend(FormatLine& line, std::string_view text) {
    const std::string_view taken = text.substr(0, roomIn(line));
    line.text += taken;
    line.column += taken.size();
}

void format_linePadTo(FormatLine& line, size_t column) {
    // The count is cut to the room left before the string is made, so a huge column costs at most
    // 512 blanks.
    if (column > line.column) format_lineAppend(line, std::string(std::min(column - line.column, roomIn(line)), ' '));
}

void format_lineTabTo(FormatLine& line, size_t column) {
    while (tabStopAfter(line.column) <= column && roomIn(line) > 0) {
        line.text += '\t';
        line.column = tabStopAfter(line.column);
    }
    format_linePadTo(line, column);
}

void format_lineWrapAndPadTo(FormatLine& line, size_t column) {
    if (column < line.column) format_lineFlush(line);
    format_linePadTo(line, column);
}

void format_lineWrapAndTabTo(FormatLine& line, size_t column) {
    if (column < line.column) format_lineFlush(line);
    format_lineTabTo(line, column);
}

void format_lineWrite(FormatLine& line, std::string_view text) {
    while (!text.empty()) {
        // Where the scan finds no non-blanks, one character is taken all the same, so the loop
        // always moves on.
        const std::string_view word = text.substr(0, std::max<size_t>(scan_nonBlanks(text), 1));
        text.remove_prefix(word.size());
        switch (word.front()) {
        case ' ': ++line.pendingColumn; break;
        case '\t': line.pendingColumn = tabStopAfter(line.pendingColumn); break;
        case '\n':
        case '\r': format_lineFlush(line); break;
        default:
            // Blanks reach the text only here, so those before a line end vanish. In "a\tb" the b
            // lands on column 8, after seven blanks.
            format_linePadTo(line, line.pendingColumn);
            format_lineAppend(line, word);
            line.pendingColumn += word.size();
        }
    }
}

}  // namespace qrx::kez
