// Standard input. A wait for it ends when an interrupt or a termination request is noted (see interrupts.h).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/integers.h"
#include "platform/streams.h"

namespace qrx {

enum class Arrival { Bytes, Nothing, Interrupt, End };

class StandardInput {
public:
    // What has arrived and is not consumed yet.
    std::string_view pending() const { return std::string_view(buffer_).substr(consumed_); }
    void consume(size_t count) { consumed_ += count; }

    // Waits for more. Nothing arrives when the time is up, or when another signal comes between. On a terminal, input
    // may go on after an end.
    Arrival await(std::optional<std::chrono::milliseconds> patience);

    // The next line without its LF or CR LF, or the first `limit` characters of it; none at the end or on an interrupt.
    std::optional<std::string> readLine(size_t limit);

    bool isTerminal() const;

    // Takes a text as all the input that there is, in place of the system's; none ends that.
    void divert(std::optional<std::string_view> text, StreamKind kind = StreamKind::Other);

private:
    Arrival receive();

    std::string buffer_;
    size_t consumed_ = 0;
    bool diverted_ = false;
    StreamKind kind_ = StreamKind::Other;
};

StandardInput& stream_in();

// Whether standard input and output are both a terminal: someone reads what is shown and types what comes in.
bool stream_isDialogue();

}  // namespace qrx
