// The frame on a terminal: a title row, and below it the control.
#include "platform/window_frame.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <vector>

#include "platform/glyph.h"
#include "platform/key_decoder.h"
#include "platform/standard_input.h"
#include "platform/terminal_screen.h"

namespace qrx {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr size_t kTitleRows = 1;

// How long the rest of a key's sequence may take to follow its first byte.
constexpr auto kSequencePatience = 50ms;

// A resize that comes just before a wait does not end it, so no wait is long.
constexpr auto kIdleWait = 250ms;

// A short answer is painted line by line. A long listing is painted a few times a second.
constexpr int kPaintsInBurst = 32;
constexpr auto kPaintInterval = 40ms;

constexpr std::string_view kInverse = "\x1B[7m";
constexpr std::string_view kPlain = "\x1B[0m";
constexpr std::string_view kEraseRow = "\x1B[2K";
constexpr std::string_view kHideCursor = "\x1B[?25l";
constexpr std::string_view kShowCursor = "\x1B[?25h";

// Rows and columns count from 0 here and from 1 in the escape sequence, so moveTo(0, 0) names the
// corner as 1;1.
std::string moveTo(size_t row, size_t column) {
    return std::string("\x1B[").append(std::to_string(row + 1)).append(";").append(std::to_string(column + 1)) + 'H';
}

std::string base64(std::string_view bytes) {
    constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    constexpr int kDigitBits = 6;
    constexpr size_t kGroupDigits = 4;
    std::string text;
    u32 bits = 0;
    int held = 0;
    for (const char byte : bytes) {
        bits = bits << CHAR_BIT | static_cast<u8>(byte);
        // Digits leave as soon as six bits are held. For the single byte "M", 77, the loop gives
        // 77 >> 2 = 19, "T", and keeps 2 bits; after it, (77 << 4) % 64 = 16 gives "Q", and
        // padding makes "TQ==".
        for (held += CHAR_BIT; held >= kDigitBits; held -= kDigitBits) {
            text += kDigits[(bits >> (held - kDigitBits)) % kDigits.size()];
        }
    }
    if (held > 0) text += kDigits[(bits << (kDigitBits - held)) % kDigits.size()];
    while (text.size() % kGroupDigits != 0) text += '=';
    return text;
}

std::string drawTitle(std::string_view title, size_t columns) {
    // Centres the title: 10 bytes in 80 columns get 35 spaces before them. For a title wider than
    // the row, the min keeps the subtraction at 0 instead of wrapping round, and the resize cuts
    // it.
    std::string row((columns - std::min(columns, title.size())) / 2, ' ');
    row.append(title).resize(columns, ' ');
    return std::string(kInverse).append(row).append(kPlain);
}

std::string drawRow(const EditControl& control, TextRange row) {
    const TextRange selection = control.selection();
    std::string drawn;
    bool inverse = false;
    for (size_t position = row.begin, column = 0; position < row.end;) {
        const Glyph glyph = glyph_at(control.textOf({position, row.end}), column);
        if (const bool selected = position >= selection.begin && position < selection.end; selected != inverse) {
            inverse = selected;
            drawn += selected ? kInverse : kPlain;
        }
        drawn += glyph.shown;
        position += glyph.length;
        column += glyph.width;
    }
    // A selection that runs past the end of the row is closed here, or whatever is sent next would
    // appear inverse too.
    return drawn.append(inverse ? kPlain : "");
}

class TerminalFrame final : public WindowFrame {
public:
    explicit TerminalFrame(std::string_view title) : screen_(title), title_(title) {}

    std::optional<WindowMessage> peekMessage() override {
        for (;;) {
            if (stream_in().pending().empty() && stream_in().await(0ms) != Arrival::Bytes) return std::nullopt;
            if (std::optional<WindowMessage> message = takeKey()) return message;
        }
    }

    std::optional<WindowMessage> getMessage(EditControl& control) override {
        paintsLeft_ = kPaintsInBurst;
        for (bool current = false;; current = true) {
            if (std::optional<WindowMessage> message = peekMessage()) return message;
            // fit stands first so that it also runs in the first pass: TerminalScreen starts out
            // damaged, and fit gives shownRows_ its size before the first paint. Later passes
            // paint only after damage.
            if (fit(control) || !current) paint(control);
            const Arrival arrival = stream_in().await(kIdleWait);
            if (arrival == Arrival::Interrupt || arrival == Arrival::End) return std::nullopt;
        }
    }

    void update(EditControl& control) override {
        // Once the 32 paints that getMessage grants are used up, a call within 40 ms of the last
        // paint does nothing; a later call, or getMessage, shows the newest state.
        if (paintsLeft_ == 0 && Clock::now() - lastPaint_ < kPaintInterval) return;
        paintsLeft_ = std::max(paintsLeft_ - 1, 0);
        fit(control);
        paint(control);
    }

    void setStatus(std::string_view status) override { status_ = glyph_visibleText(status); }

    void copyToClipboard(std::string_view text) override {
        // The text travels as base64 between the start of the sequence and the BEL that ends it,
        // so no byte of it can end the sequence early.
        screen_.send(std::string("\x1B]52;c;").append(base64(text)) + '\a');
    }

    bool coversStandardError() const override { return screen_.showsStandardError(); }

private:
    // Takes one key off the pending bytes; none when it means nothing here.
    static std::optional<WindowMessage> takeKey() {
        StandardInput& input = stream_in();
        DecodedKey key = keyDecoder_next(input.pending(), MoreBytes::MayFollow);
        while (key.length == 0) {
            const bool more = input.await(kSequencePatience) == Arrival::Bytes;
            // A length of 0 means that the sequence is not complete. If nothing follows in 50 ms,
            // None tells the decoder to settle for what there is, such as a lone Esc. pending() is
            // asked again because await may have changed the buffer.
            key = keyDecoder_next(input.pending(), more ? MoreBytes::MayFollow : MoreBytes::None);
        }
        input.consume(key.length);
        // Screen row 5 becomes row 4 of the control. Row 0, the title, stays 0 instead of wrapping
        // round, so a click there counts for the first row.
        if (key.message) key.message->point.row -= std::min(key.message->point.row, kTitleRows);
        return key.message;
    }

    // Follows the terminal's size. True when everything has to be drawn again.
    bool fit(EditControl& control) {
        // The mark is cleared before the size is read, so a resize in between sets it again and is
        // seen next time.
        if (!screen_.takeDamage()) return false;
        const ScreenSize size = screen_.size();
        control.resize({size.rows - kTitleRows, size.columns});
        // An empty optional equals no string, not even an empty one, so paint sends each row
        // again.
        shownRows_.assign(size.rows, std::nullopt);
        return true;
    }

    // Sends only the rows that have changed.
    void paint(const EditControl& control) {
        const EditView view = control.view();
        std::vector<std::string> rows{drawTitle(status_.empty() ? title_ : status_, control.viewSize().columns)};
        for (const TextRange row : view.rows) rows.push_back(drawRow(control, row));
        // Rows below the text become empty strings, which differ from old text and so erase it.
        rows.resize(shownRows_.size());

        std::string bytes(kHideCursor);
        for (size_t row = 0; row < rows.size(); ++row) {
            if (shownRows_[row] != rows[row]) bytes.append(moveTo(row, 0)).append(kEraseRow).append(rows[row]);
            shownRows_[row] = std::move(rows[row]);
        }
        if (view.caret) bytes.append(moveTo(kTitleRows + view.caret->row, view.caret->column)).append(kShowCursor);
        screen_.send(bytes);
        lastPaint_ = Clock::now();
    }

    TerminalScreen screen_;
    std::string title_;
    std::string status_;
    std::vector<std::optional<std::string>> shownRows_;  // none where the screen's content is not known
    int paintsLeft_ = kPaintsInBurst;
    Clock::time_point lastPaint_;
};

}  // namespace

std::unique_ptr<WindowFrame> windowFrame_create(std::string_view title) {
    return TerminalScreen::isAvailable() ? std::make_unique<TerminalFrame>(title) : nullptr;
}

}  // namespace qrx
