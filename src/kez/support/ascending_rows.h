// A long list of rows of numbers that grow, such as the numbers and places of the elements that a command selected.
//
// Each number is kept as its distance from the one above it, in as few bytes as that takes (seven bits a byte), so
// that a list of millions of elements costs a byte or two for each number and grows without copying itself.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/integers.h"

namespace qrx::kez {

template <size_t Columns>
class AscendingRows {
    static constexpr u32 kBitsPerByte = 7;
    static constexpr u8 kLowBits = 0x7F;
    static constexpr u8 kMoreFollow = 0x80;
    static constexpr ptrdiff_t kRoomForRow = Columns * 5;
    static constexpr size_t kChunkSize = 64 * 1024;  // no row is split between two

    struct Chunk {
        std::unique_ptr<u8[]> bytes;
        u8* end = nullptr;  // of the rows in it
    };

public:
    using Row = std::array<u32, Columns>;

    AscendingRows() = default;

    // Rows of one number each.
    AscendingRows(std::initializer_list<u32> numbers) requires(Columns == 1) {
        for (const u32 number : numbers) push({number});
    }

    // A number smaller than the one above it costs five bytes, but reads back all the same.
    void push(const Row& row) {
        if (chunks_.empty() || chunks_.back().bytes.get() + kChunkSize - chunks_.back().end < kRoomForRow) {
            chunks_.push_back({std::make_unique_for_overwrite<u8[]>(kChunkSize)});
            chunks_.back().end = chunks_.back().bytes.get();
        }
        u8* const begin = chunks_.back().end;
        u8* at = begin;
        for (size_t column = 0; column < Columns; ++column) {
            u32 distance = row[column] - last_[column];
            for (; distance > kLowBits; distance >>= kBitsPerByte) *at++ = static_cast<u8>(distance | kMoreFollow);
            *at++ = static_cast<u8>(distance);
        }
        bytes_ += static_cast<size_t>(at - begin);
        chunks_.back().end = at;
        last_ = row;
        ++size_;
    }

    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    size_t bytes() const { return bytes_; }
    const Row& back() const { return last_; }

    // The rows from the first on.
    class Reader {
    public:
        explicit Reader(const AscendingRows& rows) : chunks_(rows.chunks_) {}

        bool next(Row& row) {
            while (at_ == end_) {
                if (chunk_ == chunks_.size()) return false;
                at_ = chunks_[chunk_].bytes.get();
                end_ = chunks_[chunk_++].end;
            }
            for (size_t column = 0; column < Columns; ++column) last_[column] += takeDistance();
            row = last_;
            return true;
        }

    private:
        u32 takeDistance() {
            u32 distance = 0;
            for (u32 shift = 0;; shift += kBitsPerByte) {
                const u8 byte = *at_++;
                distance |= static_cast<u32>(byte & kLowBits) << shift;
                if ((byte & kMoreFollow) == 0) return distance;
            }
        }

        const std::vector<Chunk>& chunks_;
        size_t chunk_ = 0;
        const u8* at_ = nullptr;
        const u8* end_ = nullptr;
        Row last_{};
    };

private:
    std::vector<Chunk> chunks_;
    Row last_{};
    size_t size_ = 0;
    size_t bytes_ = 0;
};

}  // namespace qrx::kez
