/*
 * Reads and builds the packed bytes of a list. There is no table of positions: the two counts in
 * an entry tell where the next one begins, so an entry is reached by walking over those before it.
 */
#include "rsc/list_resource.h"

#include <algorithm>

#include "tools/numbers.h"

namespace qrx {

namespace {

// A count, and as many items of that size.
std::optional<ByteView> takeCounted(ByteReader& reader, size_t itemSize) {
    const std::optional<ul32> count = reader.read<ul32>();
    // The product is formed in 64 bits, so a huge count cannot wrap round to a small size.
    return count ? reader.take(u64{*count} * itemSize) : std::nullopt;
}

}  // namespace

std::optional<ListEntry> rsc_takeListEntry(ByteReader& reader) {
    const std::optional<ByteView> words = takeCounted(reader, sizeof(ul32));
    const std::optional<ByteView> text = words ? takeCounted(reader, sizeof(char)) : std::nullopt;
    if (!text) return std::nullopt;
    // A text of 5 bytes is followed by 3 of padding, which may be missing at the end of the list.
    reader.take(std::min(roundUp(text->size(), sizeof(ul32)) - text->size(), reader.remaining()));
    return ListEntry{words->records<ul32>(), text->text(0).value_or(text->chars())};
}

Result<ListEntry> rsc_listEntry(ByteView list, u32 index) {
    ByteReader reader(list);
    const std::optional<ListResource> header = reader.read<ListResource>();
    if (!header || index >= header->entryCount) return QRX_ERROR;
    std::optional<ListEntry> entry = rsc_takeListEntry(reader);
    for (; entry && index > 0; --index) entry = rsc_takeListEntry(reader);
    if (!entry) return QRX_ERROR;
    return *entry;
}

void rsc_listAppend(ByteBuffer& list, std::optional<std::string_view> text, std::span<const ul32> words) {
    const ul32 wordCount = static_cast<u32>(words.size());
    if (list.size() < sizeof(ListResource)) {
        list.clear();
        list.append(ListResource{wordCount, 0});
    }
    list.mutableView().at<ListResource>(0)->entryCount += 1;

    list.append(wordCount);
    list.appendBytes(bytesOfAll(words));
    // The length includes the NUL: "abc" gives 4, and an empty text gives 1, which keeps it apart
    // from no text.
    list.append(ul32(text ? static_cast<u32>(text->size() + 1) : 0));
    if (text) list.appendText(*text);
    list.padTo(sizeof(ul32));
}

}  // namespace qrx
