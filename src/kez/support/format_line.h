// One line of the column formatter (format.h) while it is being built.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qrx::kez {

using FormatLineRoutine = std::function<void(std::string_view line)>;

struct FormatLine {
    FormatLineRoutine routine;  // takes every finished line; may be left empty
    std::string text;           // of at most 512 characters; what does not fit is lost
    size_t column = 0;          // that the text reaches
    size_t pendingColumn = 0;   // at which the next word is to start
};

void format_lineClear(FormatLine& line);

// Hands the line over and empties it.
void format_lineFlush(FormatLine& line);

void format_lineAppend(FormatLine& line, std::string_view text);

// Fill the line up to a column: with blanks, or with tabs as far as they reach and then blanks.
void format_linePadTo(FormatLine& line, size_t column);
void format_lineTabTo(FormatLine& line, size_t column);

// The same, on a new line when the column has been passed.
void format_lineWrapAndPadTo(FormatLine& line, size_t column);
void format_lineWrapAndTabTo(FormatLine& line, size_t column);

// Lays a text out: blanks and tabs only move the next word, and a line end hands the line over.
void format_lineWrite(FormatLine& line, std::string_view text);

}  // namespace qrx::kez
