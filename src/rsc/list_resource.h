// The stored form of string lists and alias lists: a header, then for each entry the number of its information words,
// those words, the length of its text with the NUL, the text, and zeros up to a multiple of four.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "tools/bytes.h"
#include "tools/result.h"

namespace qrx {

struct ListResource {
    ul32 wordsPerEntry;  // an entry says itself how many it has
    ul32 entryCount;
};

// Views into the list.
struct ListEntry {
    std::span<const ul32> words;
    std::string_view text;
};

inline std::optional<ListResource> rsc_listHeader(ByteView list) { return list.read<ListResource>(0); }

// The entry at the reader, which is left after it. None when it is not all there, padding aside.
std::optional<ListEntry> rsc_takeListEntry(ByteReader& reader);

// Calls `visit` with each entry until it answers a failure, and answers that. QRXERR_NOTRSCFILE at an entry that leads
// outside the list.
template <typename Visit>
QrxStatus rsc_walkList(ByteView list, Visit visit) {
    ByteReader reader(list);
    const std::optional<ListResource> header = reader.read<ListResource>();
    if (!header) return QRXERR_NOTRSCFILE;
    for (u32 left = header->entryCount; left > 0; --left) {
        const std::optional<ListEntry> entry = rsc_takeListEntry(reader);
        if (!entry) return QRXERR_NOTRSCFILE;
        if (QrxStatus status = visit(*entry)) return status;
    }
    return QRX_SUCCESS;
}

// QRX_ERROR when the list has no such entry.
Result<ListEntry> rsc_listEntry(ByteView list, u32 index);

// Appends an entry. An empty buffer first gets a header with this entry's number of words. No text has length 0.
void rsc_listAppend(ByteBuffer& list, std::optional<std::string_view> text, std::span<const ul32> words);

}  // namespace qrx
