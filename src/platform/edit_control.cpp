/*
 * Works out the rows from the bytes of the text whenever a method needs them, and answers vertical
 * caret moves, scrolling and hit tests from that layout. The layout is not stored, so a changed
 * text or width leaves nothing stale, at the price of a walk through the whole text. The scroll
 * state counts the rows below the view, so text added at the end stays in sight while that count
 * is 0. Neither select nor replace scrolls; scrollToCaret has to be called after them.
 */
#include "platform/edit_control.h"

#include <algorithm>

#include "platform/glyph.h"

namespace qrx {
namespace {

// A position where a line wraps belongs to the later row.
size_t rowOf(const std::vector<TextRange>& rows, size_t position) {
    // The first row begins at 0, so the search cannot answer the first element and the subtraction
    // cannot wrap. With rows that begin at 0 and 80, position 80 gives row 1.
    const auto after = std::ranges::upper_bound(rows, position, {}, &TextRange::begin);
    return static_cast<size_t>(after - rows.begin()) - 1;
}

size_t stepWithin(size_t from, std::ptrdiff_t step, size_t highest) {
    const std::ptrdiff_t target = static_cast<std::ptrdiff_t>(from) + step;
    return std::min(static_cast<size_t>(std::max<std::ptrdiff_t>(target, 0)), highest);
}

}  // namespace

TextRange EditControl::selection() const { return {std::min(anchor_, caret_), std::max(anchor_, caret_)}; }

std::string_view EditControl::selectedText() const { return textOf(selection()); }

void EditControl::select(size_t anchor, size_t caret) {
    anchor_ = std::min(anchor, end());
    caret_ = std::min(caret, end());
}

bool EditControl::replace(TextRange range, std::string_view replacement) {
    // textOf cuts the range off at the end of the text, so removed counts only bytes that exist
    // and the sum below cannot wrap.
    const size_t removed = textOf(range).size();
    if (text_.size() - removed + replacement.size() > kCapacity) {
        return false;
    }
    text_.replace(range.begin, removed, replacement);
    moveCaret(range.begin + replacement.size());
    return true;
}

size_t EditControl::lineStart(size_t position) const {
    const size_t lineFeed = textOf({0, position}).rfind('\n');
    return lineFeed == std::string_view::npos ? 0 : lineFeed + 1;
}

size_t EditControl::lineEnd(size_t position) const { return std::min(text_.find('\n', position), end()); }

size_t EditControl::characterAfter(size_t position) const {
    return position < end() ? position + glyph_at(textOf({position, end()}), 0).length : end();
}

size_t EditControl::characterBefore(size_t position) const {
    if (position == 0) {
        return 0;
    }
    // Only reading forwards tells where the characters of a line with broken sequences begin.
    size_t before = lineStart(position - 1);
    while (characterAfter(before) < position) {
        before = characterAfter(before);
    }
    return before;
}

size_t EditControl::rowsFrom(size_t position, std::ptrdiff_t rowsDown) const {
    const std::vector<TextRange> rows = layOut();
    const size_t row = rowOf(rows, position);
    const size_t column = glyph_columns(textOf({rows[row].begin, position}));
    return positionInRow(rows[stepWithin(row, rowsDown, rows.size() - 1)], column);
}

void EditControl::resize(ScreenSize size) {
    view_ = {std::max<size_t>(size.rows, 1), std::max<size_t>(size.columns, 1)};
}

void EditControl::scroll(std::ptrdiff_t rowsDown) {
    const size_t rowCount = layOut().size();
    // With 30 rows and a view of 25, 5 are hidden; scroll(-3) from the bottom leaves 3 rows below.
    // The old count is capped first, because the text may have shrunk since.
    const size_t hidden = rowCount - std::min(rowCount, view_.rows);
    rowsBelowView_ = stepWithin(std::min(rowsBelowView_, hidden), -rowsDown, hidden);
}

void EditControl::scrollToCaret() {
    if (caret_ == end()) {
        rowsBelowView_ = 0;
        return;
    }
    const std::vector<TextRange> rows = layOut();
    const size_t rowsBelowCaret = rows.size() - 1 - rowOf(rows, caret_);
    // With 30 rows and the caret in the first, 29 lie below it, and a view of 25 needs at least 29
    // - 24 = 5 below itself to reach it.
    const size_t fewest = rowsBelowCaret - std::min(rowsBelowCaret, view_.rows - 1);
    rowsBelowView_ = std::clamp(rowsBelowView_, fewest, rowsBelowCaret);
}

EditView EditControl::view() const {
    const std::vector<TextRange> rows = layOut();
    const size_t top = rows.size() - std::min(rows.size(), view_.rows + rowsBelowView_);
    const size_t caretRow = rowOf(rows, caret_);
    EditView view;
    for (size_t row = top; row < std::min(rows.size(), top + view_.rows); ++row) {
        if (row == caretRow) {
            view.caret = {row - top, glyph_columns(textOf({rows[row].begin, caret_}))};
        }
        view.rows.push_back(rows[row]);
    }
    return view;
}

size_t EditControl::positionAt(ScreenPoint point) const {
    const std::vector<TextRange> rows = view().rows;
    return point.row < rows.size() ? positionInRow(rows[point.row], point.column) : rows.back().end;
}

std::vector<TextRange> EditControl::layOut() const {
    std::vector<TextRange> rows{{0, 0}};
    size_t column = 0;
    for (size_t position = 0; position < end();) {
        const Glyph glyph = glyph_at(textOf({position, end()}), column);
        if (text_[position] == '\n') {
            ++position;
            rows.push_back({position, position});
            column = 0;
        } else if (column > 0 && column + glyph.width > view_.columns) {
            // The position stays put, so the glyph is measured again at column 0. Without the test
            // for column > 0, a glyph wider than the view would wrap forever.
            rows.push_back({position, position});
            column = 0;
        } else {
            position += glyph.length;
            rows.back().end = position;
            column += glyph.width;
        }
    }
    if (column >= view_.columns) {
        rows.push_back({end(), end()});  // room for the caret
    }
    return rows;
}

size_t EditControl::positionInRow(TextRange row, size_t column) const {
    size_t position = row.begin;
    for (size_t reached = 0; position < row.end;) {
        const Glyph glyph = glyph_at(textOf({position, row.end}), reached);
        reached += glyph.width;
        // A glyph that covers the column is not passed: a wide one on columns 0 and 1 gives its
        // own start for column 1.
        if (reached > column) {
            break;
        }
        position += glyph.length;
    }
    return position;
}

}  // namespace qrx
