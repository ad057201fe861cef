// Numbered records in a block file, with an index of their places that lives in memory while the file is open.
//
// The index holds the caller's own entry type. Record numbers start at 1. Operations that answer a record's bytes need
// the members of RecordIndexEntry in it, and follow the rules of fs_blockMap.
#pragma once

#include <span>
#include <vector>

#include "kez/support/block_file.h"

namespace qrx::kez {

struct RecordIndexEntry {
    u32 offset = 0;
    i32 size = 0;  // negative when the record is deleted
};

template <typename Entry = RecordIndexEntry>
struct RecordFile {
    BlockFile data;
    std::vector<Entry> index;
    size_t mappedSize = 0;  // when not 0, every record is mapped with this length, whatever its own
    u32 current = 0;        // the record that was stored or fetched last; 0 for none
};

template <typename Entry>
u32 fs_recordCount(const RecordFile<Entry>& file) {
    return static_cast<u32>(file.index.size());
}

// Forgets all records but the first `count`.
template <typename Entry>
void fs_recordCut(RecordFile<Entry>& file, u32 count) {
    if (count < file.index.size()) {
        file.index.resize(count);
    }
    if (file.current > count) {
        file.current = 0;
    }
}

template <typename Entry>
CondValue fs_recordSetWindow(RecordFile<Entry>& file, size_t bytes) {
    return fs_blockSetWindow(file.data, bytes);
}

template <typename Entry>
[[nodiscard]] CondValue fs_recordOpen(RecordFile<Entry>& file) {
    fs_recordCut(file, 0);
    return fs_blockOpen(file.data);
}

template <typename Entry>
[[nodiscard]] CondValue fs_recordCreate(RecordFile<Entry>& file) {
    fs_recordCut(file, 0);
    return fs_blockCreate(file.data);
}

template <typename Entry>
[[nodiscard]] CondValue fs_recordClose(RecordFile<Entry>& file) {
    fs_recordCut(file, 0);
    return fs_blockClose(file.data);
}

// Closes and deletes the file. Changes that were not written back go with it.
template <typename Entry>
CondValue fs_recordDelete(RecordFile<Entry>& file) {
    fs_blockClearDirty(file.data);
    file.data.file.temporary = true;
    return fs_recordClose(file);
}

// Null when there is no such record. The entry may be changed in place, and lasts until the next fs_recordPut.
template <typename Entry>
Entry* fs_recordEntry(RecordFile<Entry>& file, u32 number) {
    return number >= 1 && number <= file.index.size() ? &file.index[number - 1] : nullptr;
}

// Maps a range that has no record behind it.
template <typename Entry>
[[nodiscard]] std::span<u8> fs_recordMapData(RecordFile<Entry>& file, u64 offset, size_t length) {
    file.current = 0;
    return fs_blockMap(file.data, offset, length);
}

// An entry without a positive size maps one kilobyte.
template <typename Entry>
[[nodiscard]] std::span<u8> fs_recordMapEntryData(RecordFile<Entry>& file, const Entry& entry) {
    const size_t ownSize = entry.size > 0 ? static_cast<size_t>(entry.size) : kWindowUnit;
    return fs_blockMap(file.data, entry.offset, file.mappedSize != 0 ? file.mappedSize : ownSize);
}

// Stores a record, makes it current and answers its bytes. When they cannot be mapped nothing is stored.
template <typename Entry>
[[nodiscard]] std::span<u8> fs_recordPut(RecordFile<Entry>& file, u32 number, Entry entry) {
    const std::span<u8> bytes = number >= 1 ? fs_recordMapEntryData(file, entry) : std::span<u8>();
    if (bytes.empty()) {
        return {};
    }
    if (number > file.index.size()) {
        file.index.resize(number - 1);
        file.index.push_back(entry);
    } else {
        file.index[number - 1] = entry;
    }
    file.current = number;
    return bytes;
}

// Makes a record current and answers its bytes. A deleted record has none, but becomes current too.
template <typename Entry>
[[nodiscard]] std::span<u8> fs_recordGet(RecordFile<Entry>& file, u32 number) {
    const Entry* entry = fs_recordEntry(file, number);
    if (entry == nullptr) {
        return {};
    }
    file.current = number;
    return entry->size < 0 ? std::span<u8>() : fs_recordMapEntryData(file, *entry);
}

template <typename Entry>
void fs_recordMarkDeleted(RecordFile<Entry>& file, u32 number) {
    if (Entry* entry = fs_recordEntry(file, number)) {
        entry->size = -1;
    }
}

}  // namespace qrx::kez
