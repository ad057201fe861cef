#include "objfmt/pist_table.h"

#include <algorithm>

#include "tools/tool.h"
#include "tools/tool_msg.h"

namespace qrx {

namespace {

constexpr int kExitTableFull = -1;

il32& bucketOf(PistTable& table, std::string_view text) {
    return table.buckets[pistUtil_hash(text) % table.buckets.size()];
}

void requireRoom(size_t size, std::string_view complaint) {
    if (size <= kMaxObjectFileSize) return;
    toolMsg_printErr("%s", complaint);
    tool_exit(kExitTableFull);
}

// Every link leads to an older entry, so that every chain ends.
bool isSound(const PistTable& table) {
    const auto leadsBelow = [](i32 link, size_t limit) { return link == kNoPistEntry || size_t(link) < limit; };
    for (size_t index = 0; index < table.entries.size(); ++index) {
        const PistEntry& entry = table.entries[index];
        if (!leadsBelow(entry.next, index) || entry.stringOffset >= table.pool.size()) return false;
    }
    return std::all_of(table.buckets.begin(), table.buckets.end(),
                       [&](i32 first) { return leadsBelow(first, table.entries.size()); });
}

}  // namespace

PistTable pistUtil_create(u32 buckets) {
    return {.buckets = std::vector<il32>(buckets == 0 ? kDefaultPistBuckets : buckets, kNoPistEntry)};
}

std::optional<PistTable> pistUtil_openImage(ByteView image) {
    const auto* header = image.at<PistImageHeader>(0);
    if (!header || header->magic != kPistMagic) return std::nullopt;
    const auto buckets = image.records<il32>(header->bucketsOffset, header->bucketCount);
    const auto entryBytes = header->entries.in(image);
    const auto pool = header->pool.in(image);
    if (!buckets || buckets->empty() || !entryBytes || !pool) return std::nullopt;

    const std::span<const PistEntry> entries = entryBytes->records<PistEntry>();
    PistTable table{{buckets->begin(), buckets->end()}, {entries.begin(), entries.end()}, {}};
    table.pool.appendBytes(*pool);
    if (!isSound(table)) return std::nullopt;
    return table;
}

PistEntry* pistUtil_find(PistTable& table, std::string_view text) {
    for (i32 index = bucketOf(table, text); index != kNoPistEntry;) {
        PistEntry& entry = table.entries[static_cast<size_t>(index)];
        if (table.pool.view().text(entry.stringOffset) == text) return &entry;
        index = entry.next;
    }
    return nullptr;
}

PistAddition pistUtil_addEntry(PistTable& table, std::string_view text) {
    if (PistEntry* entry = pistUtil_find(table, text)) return {*entry, false};
    return {pistUtil_addNewEntry(table, text), true};
}

PistEntry& pistUtil_addNewEntry(PistTable& table, std::string_view text) {
    requireRoom((table.entries.size() + 1) * sizeof(PistEntry), "pistUtil_addEntry: too many symbols.\n");
    requireRoom(table.pool.size() + text.size() + 1, "String pool too large.\n");

    il32& bucket = bucketOf(table, text);
    const PistEntry entry{.stringOffset = static_cast<u32>(table.pool.appendText(text)), .next = bucket};
    bucket = static_cast<i32>(table.entries.size());
    return table.entries.emplace_back(entry);
}

void pistUtil_write(const PistTable& table, ByteBuffer& output) {
    ByteBuffer image;
    PistImageHeader header;
    image.append(header);
    const Extent buckets = extent_append(image, bytesOfAll(table.buckets));
    header.bucketsOffset = buckets.offset;
    header.bucketsSize = buckets.size;
    header.bucketCount = static_cast<u32>(table.buckets.size());
    header.entries = extent_append(image, bytesOfAll(table.entries));
    header.pool = extent_append(image, table.pool.view());
    image.put(0, header);
    output.appendBytes(image.view());
}

}  // namespace qrx
