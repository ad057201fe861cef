#include "tools/mem.h"

#include <algorithm>
#include <limits>

#include "tools/tool.h"

namespace qrx {

namespace {

constexpr size_t kChunkSize = 64 * 1024;
constexpr size_t kOwnChunkFrom = kChunkSize / 4;  // so that a large request wastes no more than this

MemBlock checked(void* block) {
    if (!block) tool_fatal(kInsufficientMemory);
    return MemBlock(static_cast<std::byte*>(block));
}

}  // namespace

MemBlock mem_malloc(size_t size) { return checked(std::malloc(std::max<size_t>(size, 1))); }

MemBlock mem_calloc(size_t size) { return checked(std::calloc(std::max<size_t>(size, 1), 1)); }

MemBlock mem_strdup(std::string_view text) {
    MemBlock copy = mem_calloc(text.size() + 1);
    text.copy(reinterpret_cast<char*>(copy.get()), text.size());
    return copy;
}

MemBlock mem_grow(MemBlock old, size_t oldCount, size_t newCount, size_t elementSize) {
    if (elementSize != 0 && newCount > std::numeric_limits<size_t>::max() / elementSize) {
        tool_fatal(kInsufficientMemory);
    }
    MemBlock grown = mem_calloc(newCount * elementSize);
    if (old) std::copy_n(old.get(), std::min(oldCount, newCount) * elementSize, grown.get());
    return grown;
}

void* detail::arenaAllocFromNewChunk(Arena& arena, size_t size) {
    const bool ownChunk = size >= kOwnChunkFrom;
    std::byte* const chunk = arena.chunks.emplace_back(mem_calloc(ownChunk ? size : kChunkSize)).get();
    if (!ownChunk) {
        arena.next = chunk + size;
        arena.room = kChunkSize - size;
    }
    return chunk;
}

void mem_arenaFreeAll(Arena& arena) { arena = {}; }

std::string_view mem_arenaText(Arena& arena, std::string_view text) {
    auto* const copy = static_cast<char*>(mem_arenaAlloc(arena, text.size() + 1, alignof(char)));
    return {copy, text.copy(copy, text.size())};
}

}  // namespace qrx
