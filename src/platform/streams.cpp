/*
 * Writes the program's output and error text through two fixed buffers. A write first flushes the
 * other stream, which keeps the two in order, then buffers the text or, when it is larger than the
 * whole buffer, sends it at once. send goes on after partial and interrupted writes until the text
 * is gone or a failure is noted in error_. While a diversion is set, text goes straight to that
 * sink.
 */
#include "platform/streams.h"

#include <poll.h>
#include <unistd.h>

#include <utility>

namespace qrx {

namespace {

constinit StandardStream standardOutput(STDOUT_FILENO);
constinit StandardStream standardError(STDERR_FILENO);

void awaitRoom(int descriptor) {
    pollfd request{.fd = descriptor, .events = POLLOUT, .revents = 0};
    ::poll(&request, 1, -1);
}

}  // namespace

StandardStream& stream_out() { return standardOutput; }
StandardStream& stream_err() { return standardError; }

void StandardStream::write(std::string_view text) {
    if (diversion_) return diversion_->write(text);
    (this == &standardOutput ? standardError : standardOutput).flush();

    // After 8000 buffered bytes, 300 more cause a flush and are then buffered, as 8300 would
    // exceed 8192; a text of 9000 is sent directly.
    if (text.size() > buffer_.size() - pending_) flush();
    if (text.size() > buffer_.size()) return send(text);
    pending_ += text.copy(buffer_.data() + pending_, text.size());
    if (isTerminal() && text.find('\n') != std::string_view::npos) flush();
}

void StandardStream::flush() { send({buffer_.data(), std::exchange(pending_, 0)}); }

void StandardStream::send(std::string_view text) {
    while (!text.empty() && !error_) {
        const ssize_t count = ::write(descriptor_, text.data(), text.size());
        if (count >= 0) {
            text.remove_prefix(static_cast<size_t>(count));
        } else if (errno == EAGAIN) {
            awaitRoom(descriptor_);
        } else if (errno != EINTR) {
            error_ = SystemError::last();
        }
    }
}

bool StandardStream::isTerminal() {
    if (diversion_) return diversionKind_ == StreamKind::Terminal;
    if (device_ == Device::Unknown) device_ = ::isatty(descriptor_) ? Device::Terminal : Device::Other;
    return device_ == Device::Terminal;
}

SystemError StandardStream::takeError() { return std::exchange(error_, {}); }

void StandardStream::divert(TextSink* sink, StreamKind kind) {
    // What was written before the switch still goes to where it was meant.
    flush();
    diversion_ = sink;
    diversionKind_ = kind;
}

}  // namespace qrx
