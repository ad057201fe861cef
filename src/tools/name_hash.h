// A table of entries by name. It owns neither: an entry is any record with a `name` that converts to a string_view, and
// stays where its maker put it. Finding takes constant time however alike the names are; the hash shows in no output.
#pragma once

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/integers.h"

namespace qrx {

inline u64 nameHash_of(std::string_view name) {
    constexpr u64 kOddMultiplier = 0x9E3779B97F4A7C15;
    const auto mix = [](u64 hash, u64 word) {
        hash = (hash ^ word) * kOddMultiplier;
        return hash ^ (hash >> 32);
    };
    u64 hash = name.size();
    for (u64 word = 0; name.size() >= sizeof word; name.remove_prefix(sizeof word)) {
        std::memcpy(&word, name.data(), sizeof word);
        hash = mix(hash, word);
    }
    u64 tail = 0;
    for (const char c : name) tail = tail << 8 | static_cast<u8>(c);
    return mix(mix(hash, tail), 0);
}

// Open addressing with linear probing, at most half full.
template <typename Entry>
class NameHashTable {
public:
    NameHashTable() : NameHashTable(0) {}
    explicit NameHashTable(size_t expectedEntries) : slots_(std::bit_ceil(2 * expectedEntries + kMinSlots)) {}

    size_t size() const { return size_; }

    Entry* find(std::string_view name) const { return slots_[probe(name, nameHash_of(name))].entry; }

    template <typename Constructor>
    Entry* findOrCreate(std::string_view name, Constructor construct) {
        const u64 hash = nameHash_of(name);
        Slot& slot = slots_[probe(name, hash)];
        if (slot.entry) return slot.entry;

        Entry* const entry = construct(name);
        if (!entry) return nullptr;
        slot = {hash, entry};
        if (2 * ++size_ > slots_.size()) grow();
        return entry;
    }

    Entry* remove(std::string_view name) {
        size_t hole = probe(name, nameHash_of(name));
        Entry* const removed = slots_[hole].entry;
        if (!removed) return nullptr;

        // An entry further along the run moves into the hole, unless that would put it before its home.
        for (size_t at = wrap(hole + 1); slots_[at].entry; at = wrap(at + 1)) {
            if (wrap(at - slots_[at].hash) >= wrap(at - hole)) slots_[std::exchange(hole, at)] = slots_[at];
        }
        slots_[hole] = {};
        --size_;
        return removed;
    }

    // In no particular order.
    std::vector<Entry*> entries() const {
        std::vector<Entry*> all;
        all.reserve(size_);
        for (const Slot& slot : slots_) {
            if (slot.entry) all.push_back(slot.entry);
        }
        return all;
    }

private:
    static constexpr size_t kMinSlots = 16;

    struct Slot {
        u64 hash = 0;
        Entry* entry = nullptr;
    };

    size_t wrap(u64 index) const { return index & (slots_.size() - 1); }

    // The slot that holds the name, or the empty one where it belongs.
    size_t probe(std::string_view name, u64 hash) const {
        size_t at = wrap(hash);
        while (slots_[at].entry && (slots_[at].hash != hash || std::string_view(slots_[at].entry->name) != name)) {
            at = wrap(at + 1);
        }
        return at;
    }

    void grow() {
        const std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(2 * slots_.size()));
        for (const Slot& slot : old) {
            if (!slot.entry) continue;
            size_t at = wrap(slot.hash);
            while (slots_[at].entry) at = wrap(at + 1);
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_;
    size_t size_ = 0;
};

template <typename Entry>
NameHashTable<Entry> nameHash_create(size_t expectedEntries) {
    return NameHashTable<Entry>(expectedEntries);
}

// Null when there is no entry of that name.
template <typename Entry>
Entry* nameHash_find(const NameHashTable<Entry>& table, std::string_view name) {
    return table.find(name);
}

// When there is no entry of that name, enters the one that `construct(name)` makes, if it makes one. The constructor
// leaves the table alone.
template <typename Entry, typename Constructor>
Entry* nameHash_find(NameHashTable<Entry>& table, std::string_view name, Constructor construct) {
    return table.findOrCreate(name, construct);
}

// Answers the entry that was taken out, or null.
template <typename Entry>
Entry* nameHash_remove(NameHashTable<Entry>& table, std::string_view name) {
    return table.remove(name);
}

// Calls `visit(entry)` for every entry, and stops at the first answer that is not 0. It may remove the entry.
template <typename Entry, typename Visitor>
int nameHash_walk(const NameHashTable<Entry>& table, Visitor visit) {
    for (Entry* entry : table.entries()) {
        if (const int result = visit(*entry)) return result;
    }
    return 0;
}

}  // namespace qrx
