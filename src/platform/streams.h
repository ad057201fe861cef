// Standard output and standard error.
//
// Writing allocates nothing, so a signal handler may report through them. What goes to the two arrives in the order in
// which it was written, also when both lead to one file.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/integers.h"
#include "platform/system_error.h"

namespace qrx {

// What a diverted standard stream passes for: a file or a pipe, or a terminal at which someone reads and types.
enum class StreamKind : u8 { Other, Terminal };

// Something that takes text, piece by piece.
class TextSink {
public:
    virtual void write(std::string_view text) = 0;

protected:
    ~TextSink() = default;
};

class StringSink final : public TextSink {
public:
    void write(std::string_view piece) override { text += piece; }

    std::string text;
};

// Buffers by lines on a terminal and by blocks elsewhere. Whoever ends the program flushes it and looks at its error.
class StandardStream final : public TextSink {
public:
    constexpr explicit StandardStream(int descriptor) : descriptor_(descriptor) {}

    void write(std::string_view text) override;
    void flush();

    bool isTerminal();

    // The first write that failed. Everything after it is dropped, until the error is taken.
    SystemError error() const { return error_; }
    SystemError takeError();

    // Sends the text to `sink` in place of the system; null ends that.
    void divert(TextSink* sink, StreamKind kind = StreamKind::Other);

private:
    enum class Device : u8 { Unknown, Terminal, Other };
    static constexpr size_t kBufferSize = 8192;

    void send(std::string_view text);

    int descriptor_;
    Device device_ = Device::Unknown;
    SystemError error_;
    TextSink* diversion_ = nullptr;
    StreamKind diversionKind_ = StreamKind::Other;
    size_t pending_ = 0;
    std::array<char, kBufferSize> buffer_{};
};

StandardStream& stream_out();
StandardStream& stream_err();

}  // namespace qrx
