/*
 * Reads standard input into a buffer, and lets a noted interrupt or termination request end a
 * wait. await sleeps in awaitReadable and then has receive append one read to the buffer, from
 * which callers take bytes with pending and consume; readLine loops over the same steps. After
 * divert with a text, the buffer holds all the input, so await reports End without asking the
 * system.
 */
#include "platform/standard_input.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/interrupts.h"
#include "platform/signals.h"
#include "platform/streams.h"

namespace qrx {

namespace {

constexpr size_t kReadSize = 4096;

bool isInterrupted() { return interrupt_isSet() || interrupt_terminationSignal() != 0; }

timespec timespecOf(std::chrono::nanoseconds duration) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(duration);
    return {.tv_sec = seconds.count(), .tv_nsec = (duration - seconds).count()};
}

// Signals are held from the look at the flags until the wait begins, so that none slips through between the two.
bool awaitReadable(std::optional<std::chrono::milliseconds> patience) {
    const SignalsHeld held;
    if (isInterrupted()) return false;
    pollfd request{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
    const timespec timeout = timespecOf(patience.value_or(std::chrono::milliseconds::zero()));
    // ppoll puts back the mask from before the hold and waits in one step, so a signal held since
    // the check ends the wait. A null timeout waits without limit.
    return ::ppoll(&request, 1, patience ? &timeout : nullptr, &held.maskBefore()) > 0;
}

}  // namespace

StandardInput& stream_in() {
    static StandardInput input;
    return input;
}

Arrival StandardInput::await(std::optional<std::chrono::milliseconds> patience) {
    if (diverted_) return Arrival::End;
    const bool readable = awaitReadable(patience);
    if (isInterrupted()) return Arrival::Interrupt;
    return readable ? receive() : Arrival::Nothing;
}

Arrival StandardInput::receive() {
    std::array<char, kReadSize> bytes{};
    const ssize_t count = ::read(STDIN_FILENO, bytes.data(), bytes.size());
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return Arrival::Nothing;
    if (count <= 0) return Arrival::End;
    // The consumed part is dropped first, so views from an earlier pending() do not outlive this
    // call.
    buffer_.erase(0, consumed_).append(bytes.data(), static_cast<size_t>(count));
    consumed_ = 0;
    return Arrival::Bytes;
}

std::optional<std::string> StandardInput::readLine(size_t limit) {
    std::string line;
    for (;;) {
        const size_t lineFeed = pending().find('\n');
        const std::string_view piece = pending().substr(0, lineFeed);
        // Text beyond the limit is consumed but not kept. With a limit of 3, "abc" and CR LF
        // collects "abc" with the CR and returns "abc", while "abcdef" collects "abcd" and is cut
        // to "abc".
        line += piece.substr(0, limit + 1 - line.size());  // one more, which may be the CR
        consume(piece.size());
        if (lineFeed != std::string_view::npos) {
            consume(1);
            break;
        }
        const Arrival arrival = await(std::nullopt);
        if (arrival == Arrival::Interrupt || (arrival == Arrival::End && line.empty())) return std::nullopt;
        if (arrival == Arrival::End) break;
    }
    if (line.ends_with('\r')) line.pop_back();
    return line.substr(0, limit);
}

bool StandardInput::isTerminal() const {
    return diverted_ ? kind_ == StreamKind::Terminal : ::isatty(STDIN_FILENO) != 0;
}

bool stream_isDialogue() { return stream_in().isTerminal() && stream_out().isTerminal(); }

void StandardInput::divert(std::optional<std::string_view> text, StreamKind kind) {
    buffer_ = text.value_or("");
    consumed_ = 0;
    diverted_ = text.has_value();
    kind_ = kind;
}

}  // namespace qrx
