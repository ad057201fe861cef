// Memory that is there or ends the program: checked blocks, and an arena for records that live as long as it does.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/integers.h"

namespace qrx {

// Pools and arenas align their blocks to this, which suits any type.
constexpr size_t kMaxAlignment = alignof(std::max_align_t);

struct FreeBlock {
    void operator()(std::byte* block) const { std::free(block); }
};

using MemBlock = std::unique_ptr<std::byte[], FreeBlock>;

// None of these answers null: they leave through tool_fatal.
MemBlock mem_malloc(size_t size);
MemBlock mem_calloc(size_t size);
MemBlock mem_strdup(std::string_view text);

// A zeroed block of `newCount` elements that begins with the old block's elements.
MemBlock mem_grow(MemBlock old, size_t oldCount, size_t newCount, size_t elementSize);

struct Arena {
    std::vector<MemBlock> chunks;
    void* next = nullptr;  // the unused end of the current chunk
    size_t room = 0;
};

namespace detail {
void* arenaAllocFromNewChunk(Arena& arena, size_t size);
}

// Zeroed bytes. The alignment is a power of two, at most kMaxAlignment.
inline void* mem_arenaAlloc(Arena& arena, size_t size, size_t alignment = kMaxAlignment) {
    void* const block = arena.next ? std::align(alignment, size, arena.next, arena.room) : nullptr;
    if (!block) return detail::arenaAllocFromNewChunk(arena, size);
    arena.next = static_cast<std::byte*>(block) + size;
    arena.room -= size;
    return block;
}

void mem_arenaFreeAll(Arena& arena);

// An arena runs no destructors.
template <typename T>
concept ArenaRecord = std::is_trivially_destructible_v<T> && alignof(T) <= kMaxAlignment;

template <ArenaRecord Record, typename... Values>
Record* mem_arenaNew(Arena& arena, Values&&... values) {
    return new (mem_arenaAlloc(arena, sizeof(Record), alignof(Record))) Record{std::forward<Values>(values)...};
}

template <ArenaRecord Record>
std::span<Record> mem_arenaCopy(Arena& arena, std::span<const Record> records) {
    auto* const copy = static_cast<Record*>(mem_arenaAlloc(arena, records.size_bytes(), alignof(Record)));
    std::uninitialized_copy(records.begin(), records.end(), copy);
    return {copy, records.size()};
}

// A copy of the text, with a NUL behind it.
std::string_view mem_arenaText(Arena& arena, std::string_view text);

}  // namespace qrx
