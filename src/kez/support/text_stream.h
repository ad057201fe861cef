// A text file, read and written by characters and lines. LF, CR and CR LF all end a line; CR LF is what is written.
#pragma once

#include <string>
#include <string_view>

#include "kez/support/block_file.h"

namespace qrx::kez {

struct TextStream {
    BlockFile block;
    u64 position = 0;
    u64 size = 0;
};

// Opens an existing file for reading. A pipe, which has no size and would pass for empty, is refused with GETPOS.
[[nodiscard]] CondValue fs_streamOpen(TextStream& stream, const FsSpec& spec);

// Creates or empties a file for writing and reading.
[[nodiscard]] CondValue fs_streamCreate(TextStream& stream, const FsSpec& spec);

// Writes what is pending. A stream that was only read needs no closing.
CondValue fs_streamClose(TextStream& stream);

[[nodiscard]] CondValue fs_streamSetEnd(TextStream& stream, u64 size);

inline u64 fs_streamTell(const TextStream& stream) { return stream.position; }
inline void fs_streamRewind(TextStream& stream) { stream.position = 0; }

// A negative offset counts from the end. Past the end is EOF, and moves nothing; before the start is POSITION.
CondValue fs_streamSeek(TextStream& stream, i64 offset);

// Stops at the end with EOF and at the start with POSITION.
CondValue fs_streamSeekRelative(TextStream& stream, i64 distance);

// The next byte, or EOF. The text form answers every line end as one LF.
Outcome<char> fs_streamGetc(TextStream& stream);
Outcome<char> fs_streamGetcText(TextStream& stream);
void fs_streamUngetc(TextStream& stream);

// The next line without its end, or EOF. A line longer than the limit is answered in pieces.
Outcome<std::string> fs_streamGetLine(TextStream& stream, size_t limit = std::string::npos);

[[nodiscard]] CondValue fs_streamPutc(TextStream& stream, char byte);
[[nodiscard]] CondValue fs_streamPutcText(TextStream& stream, char character);
[[nodiscard]] CondValue fs_streamPutLine(TextStream& stream, std::string_view line);

}  // namespace qrx::kez
