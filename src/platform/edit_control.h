// A multi-line edit control: a text with a caret and a selection, laid out in rows and scrolled through a view. It
// knows nothing of keys or screens. Positions are byte offsets, and lines end in LF.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrx {

struct TextRange {
    size_t begin = 0;
    size_t end = 0;

    bool empty() const { return begin == end; }
    bool operator==(const TextRange&) const = default;
};

struct ScreenSize {
    size_t rows = 0;
    size_t columns = 0;

    bool operator==(const ScreenSize&) const = default;
};

struct ScreenPoint {
    size_t row = 0;
    size_t column = 0;

    bool operator==(const ScreenPoint&) const = default;
};

struct EditView {
    std::vector<TextRange> rows;       // from the top, without their line ends; at least one
    std::optional<ScreenPoint> caret;  // when it is in view
};

class EditControl {
public:
    static constexpr size_t kCapacity = 65536;

    const std::string& text() const { return text_; }
    std::string_view textOf(TextRange range) const {
        return std::string_view(text_).substr(range.begin, range.end - range.begin);
    }
    size_t end() const { return text_.size(); }

    // ---- Caret and selection. The selection lies between the anchor and the caret ----

    size_t caret() const { return caret_; }
    TextRange selection() const;
    std::string_view selectedText() const;
    void select(size_t anchor, size_t caret);
    void moveCaret(size_t position) { select(position, position); }
    void extendSelection(size_t position) { select(anchor_, position); }

    // Leaves the caret behind the new text. False, and nothing changes, when the control would run out of space.
    bool replace(TextRange range, std::string_view replacement);

    // ---- Positions ----

    size_t lineStart(size_t position) const;
    size_t lineEnd(size_t position) const;
    size_t characterBefore(size_t position) const;
    size_t characterAfter(size_t position) const;

    // The position in the same column so many rows further down (negative: up).
    size_t rowsFrom(size_t position, std::ptrdiff_t rowsDown) const;

    // ---- The view. Lines that are wider than it take several rows ----

    ScreenSize viewSize() const { return view_; }
    void resize(ScreenSize size);
    void scroll(std::ptrdiff_t rowsDown);
    void scrollToCaret();

    EditView view() const;
    size_t positionAt(ScreenPoint point) const;

private:
    std::vector<TextRange> layOut() const;
    size_t positionInRow(TextRange row, size_t column) const;

    std::string text_;
    size_t anchor_ = 0;
    size_t caret_ = 0;
    ScreenSize view_{.rows = 25, .columns = 80};
    size_t rowsBelowView_ = 0;
};

}  // namespace qrx
