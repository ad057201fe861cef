#include "kez/support/text_stream.h"

#include <algorithm>

#include "tools/bytes.h"

namespace qrx::kez {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Some of the bytes at the position, which stays; at least one, or the status says why not.
Outcome<std::string_view> peek(TextStream& stream, size_t most) {
    if (stream.position >= stream.size) return {kFs<"EOF">};
    const size_t length = std::min<u64>({most, kWindowUnit, stream.size - stream.position});
    const std::span<u8> bytes = fs_blockMap(stream.block, stream.position, length);
    if (bytes.empty()) return {stream.block.file.lastStatus};
    return {kFs<"SUCCESS">, ByteView(bytes).chars()};
}

// A read that fails here fails again for the next caller, who reports it.
void skip(TextStream& stream, char expected) {
    if (peek(stream, 1).value.starts_with(expected)) ++stream.position;
}

CondValue put(TextStream& stream, std::string_view text) {
    const CondValue status = fs_blockPut(stream.block, stream.position, bytesOfText(text));
    if (status.ok()) {
        stream.position += text.size();
        stream.size = std::max(stream.size, stream.position);
    }
    return status;
}

}  // namespace

CondValue fs_streamOpen(TextStream& stream, const FsSpec& spec) {
    stream = {.block = {.file = {.spec = spec, .readOnly = true}}};
    if (const CondValue status = fs_blockOpen(stream.block); !status.ok()) return status;
    if (const Outcome<u64> position = fs_fileTell(stream.block.file); !position.ok()) return position.status;
    const Outcome<u64> size = fs_fileSize(stream.block.file);
    stream.size = size.value;
    return size.status;
}

CondValue fs_streamCreate(TextStream& stream, const FsSpec& spec) {
    stream = {.block = {.file = {.spec = spec}}};
    return fs_blockCreate(stream.block);
}

CondValue fs_streamClose(TextStream& stream) { return fs_blockClose(stream.block); }

CondValue fs_streamSetEnd(TextStream& stream, u64 size) {
    const CondValue status = fs_blockSetEnd(stream.block, size);
    if (status.ok()) {
        stream.size = size;
        stream.position = std::min(stream.position, size);
    }
    return status;
}

CondValue fs_streamSeek(TextStream& stream, i64 offset) {
    if (offset > static_cast<i64>(stream.size)) return kFs<"EOF">;
    stream.position = offset < 0 ? stream.size : 0;
    return fs_streamSeekRelative(stream, offset);
}

CondValue fs_streamSeekRelative(TextStream& stream, i64 distance) {
    const i64 back = -static_cast<i64>(stream.position);
    const i64 ahead = static_cast<i64>(stream.size - stream.position);
    stream.position += static_cast<u64>(std::clamp(distance, back, ahead));
    if (distance < back) return kFs<"POSITION">;
    return distance > ahead ? kFs<"EOF"> : kFs<"SUCCESS">;
}

Outcome<char> fs_streamGetc(TextStream& stream) {
    const Outcome<std::string_view> next = peek(stream, 1);
    if (!next.ok()) return {next.status};
    ++stream.position;
    return {next.status, next.value.front()};
}

Outcome<char> fs_streamGetcText(TextStream& stream) {
    const Outcome<char> next = fs_streamGetc(stream);
    if (next.value != '\r') return next;
    skip(stream, '\n');
    return {next.status, '\n'};
}

// Steps back over the character just read, which is always there to step back over.
void fs_streamUngetc(TextStream& stream) { static_cast<void>(fs_streamSeekRelative(stream, -1)); }

Outcome<std::string> fs_streamGetLine(TextStream& stream, size_t limit) {
    if (stream.position >= stream.size || limit == 0) return {kFs<"EOF">};
    std::string line;
    for (bool ended = false; !ended && line.size() < limit && stream.position < stream.size;) {
        const Outcome<std::string_view> bytes = peek(stream, limit - line.size());
        if (!bytes.ok()) return {bytes.status};
        const std::string_view piece = bytes.value.substr(0, bytes.value.find_first_of(kLineEnd));
        line += piece;
        stream.position += piece.size();
        ended = piece.size() < bytes.value.size();
    }
    skip(stream, '\r');
    skip(stream, '\n');
    return {kFs<"SUCCESS">, std::move(line)};
}

CondValue fs_streamPutc(TextStream& stream, char byte) { return put(stream, {&byte, 1}); }

CondValue fs_streamPutcText(TextStream& stream, char character) {
    return character == '\n' ? put(stream, kLineEnd) : fs_streamPutc(stream, character);
}

CondValue fs_streamPutLine(TextStream& stream, std::string_view line) {
    const CondValue status = put(stream, line);
    return status.ok() ? put(stream, kLineEnd) : status;
}

}  // namespace qrx::kez
