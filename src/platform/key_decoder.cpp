/*
 * Takes one key from the front of the bytes and tells how many bytes it used. Escape sequences go
 * through decodeSequence, which finds the final byte and hands what precedes it to mouseMessage or
 * keyMessage; everything else becomes a typed character. Nothing is remembered between calls: on
 * length 0 the caller keeps its bytes and offers them again with more behind them, or with
 * MoreBytes::None.
 */
#include "platform/key_decoder.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/glyph.h"

namespace qrx {
namespace {

constexpr char kEscape = '\x1B';
constexpr char kRubout = '\x7F';
constexpr size_t kIntroducerLength = 2;  // Esc and "[" or "O"
// Counted after the introducer; it stops an endless run of parameter bytes from keeping the
// decoder waiting.
constexpr size_t kLongestSequence = 32;

struct KeySequence {
    char last;
    size_t number;  // counts only when the sequence ends in "~"
    WindowEvent event;
};

constexpr KeySequence kKeySequences[] = {
    {'A', 0, WindowEvent::Up},     {'B', 0, WindowEvent::Down},     {'C', 0, WindowEvent::Right},
    {'D', 0, WindowEvent::Left},   {'H', 0, WindowEvent::Home},     {'F', 0, WindowEvent::End},
    {'~', 1, WindowEvent::Home},   {'~', 3, WindowEvent::Delete},   {'~', 4, WindowEvent::End},
    {'~', 5, WindowEvent::PageUp}, {'~', 6, WindowEvent::PageDown}, {'~', 7, WindowEvent::Home},
    {'~', 8, WindowEvent::End},
};

struct MouseButton {
    size_t number;
    WindowEvent event;
};

constexpr MouseButton kMouseButtons[] = {
    {0, WindowEvent::MousePress},
    {32, WindowEvent::MouseDrag},
    {64, WindowEvent::WheelUp},
    {65, WindowEvent::WheelDown},
};

using Parameters = std::array<size_t, 3>;

// parameters = [number] {";" [number]}
Parameters parseParameters(std::string_view text) {
    // A missing number stays 0, since from_chars leaves its target alone when it finds no digits:
    // "1;2" gives 1, 2, 0.
    Parameters parameters{};
    for (size_t& parameter : parameters) {
        const std::string_view digits = text.substr(0, text.find(';'));
        std::from_chars(digits.data(), digits.data() + digits.size(), parameter);
        // The last number has no ";" behind it, so the step must be limited to what is left.
        text.remove_prefix(std::min(text.size(), digits.size() + 1));
    }
    return parameters;
}

// mouse = button ";" column ";" row ("M" when it goes down or moves | "m" when it is released)
std::optional<WindowMessage> mouseMessage(std::string_view parameters, char last) {
    const auto [button, column, row] = parseParameters(parameters);
    const auto* known = std::ranges::find(kMouseButtons, button, &MouseButton::number);
    // Positions count from 1. A missing one reads as 0 and would wrap around in the subtraction
    // below.
    if (last != 'M' || known == std::end(kMouseButtons) || column == 0 || row == 0) {
        return std::nullopt;
    }
    return WindowMessage{.event = known->event, .point = {.row = row - 1, .column = column - 1}};
}

// key = [number [";" modifiers]] last, where an even number of modifiers includes Shift
std::optional<WindowMessage> keyMessage(std::string_view parameters, char last) {
    const auto [number, modifiers, unused] = parseParameters(parameters);
    for (const KeySequence& key : kKeySequences) {
        if (key.last == last && (last != '~' || key.number == number)) {
            // "1;2A" is Up with Shift, and "1;5A" is Up without it. Zero is even as well, but only
            // means that no modifiers were sent.
            return WindowMessage{.event = key.event, .shift = modifiers != 0 && modifiers % 2 == 0};
        }
    }
    return std::nullopt;
}

DecodedKey decodeSequence(std::string_view bytes, MoreBytes more) {
    // The caller has already matched the introducer, so the text is long enough for this.
    const std::string_view body = bytes.substr(kIntroducerLength, kLongestSequence);
    const size_t lastAt = body.find_first_not_of("0123456789:;<=>?");
    if (lastAt == std::string_view::npos) {
        // Without a final byte the sequence is awaited only while it may still grow. Otherwise all
        // of it is taken without a message, so that its digits do not turn up as typed text.
        const bool mayGrow = more == MoreBytes::MayFollow && body.size() < kLongestSequence;
        return {.length = mayGrow ? 0 : kIntroducerLength + body.size()};
    }
    const std::string_view parameters = body.substr(0, lastAt);
    // For Esc [ 5 ~ the final byte is at 1 in the body, so the length is 2 + 1 + 1 = 4. A leading
    // "<" marks a mouse report.
    return {kIntroducerLength + lastAt + 1, parameters.starts_with('<')
                                                ? mouseMessage(parameters.substr(1), body[lastAt])
                                                : keyMessage(parameters, body[lastAt])};
}

DecodedKey typed(std::string_view character) {
    return {character.size(), WindowMessage{.character = std::string(character)}};
}

}  // namespace

DecodedKey keyDecoder_next(std::string_view bytes, MoreBytes more) {
    if (bytes.empty()) {
        return {};
    }
    // A lone Esc, or a lead byte whose trail bytes are still to come, waits here until the caller
    // says that nothing follows.
    const size_t shortest = bytes.front() == kEscape ? kIntroducerLength : glyph_sequenceLength(bytes.front());
    if (bytes.size() < shortest && more == MoreBytes::MayFollow) {
        return {};
    }
    if (bytes.starts_with("\x1B[") || bytes.starts_with("\x1BO")) {
        return decodeSequence(bytes, more);
    }
    switch (bytes.front()) {
    case kRubout: return typed("\b");
    case '\n': return typed("\r");
    // A broken sequence has length 1, so its first byte is passed on unchanged and decoding
    // resumes at the next.
    default: return typed(bytes.substr(0, glyph_at(bytes, 0).length));
    }
}

}  // namespace qrx
