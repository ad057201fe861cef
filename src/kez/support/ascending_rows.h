// A long list of rows of numbers that grow, such as the numbers and places of the elements that a command selected.
//
// Each number is kept as its distance from the one above it, in as few bytes as that takes (seven bits a byte), so
// that a list of millions of elements costs a byte or two for each number and grows without copying itself.
#pragma once

#include <array>
#include <deque>
#include <initializer_list>

#include "platform/integers.h"

namespace qrx::kez {

template <size_t Columns>
class AscendingRows {
public:
    using Row = std::array<u32, Columns>;

    AscendingRows() = default;

    // Rows of one number each.
    AscendingRows(std::initializer_list<u32> numbers) requires(Columns == 1) {
        for (const u32 number : numbers) push({number});
    }

    // A number smaller than the one above it costs five bytes, but reads back all the same.
    void push(const Row& row) {
        for (size_t column = 0; column < Columns; ++column) putDistance(row[column] - last_[column]);
        last_ = row;
        ++size_;
    }

    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    size_t bytes() const { return bytes_.size(); }
    const Row& back() const { return last_; }

    // The rows from the first on.
    class Reader {
    public:
        explicit Reader(const AscendingRows& rows) : at_(rows.bytes_.begin()), end_(rows.bytes_.end()) {}

        bool next(Row& row) {
            if (at_ == end_) return false;
            for (size_t column = 0; column < Columns; ++column) {
                last_[column] += takeDistance();
            }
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

        std::deque<u8>::const_iterator at_;
        std::deque<u8>::const_iterator end_;
        Row last_{};
    };

private:
    static constexpr u32 kBitsPerByte = 7;
    static constexpr u8 kLowBits = 0x7F;
    static constexpr u8 kMoreFollow = 0x80;

    void putDistance(u32 distance) {
        for (; distance > kLowBits; distance >>= kBitsPerByte) {
            bytes_.push_back(static_cast<u8>(distance & kLowBits) | kMoreFollow);
        }
        bytes_.push_back(static_cast<u8>(distance));
    }

    std::deque<u8> bytes_;
    Row last_{};
    size_t size_ = 0;
};

}  // namespace qrx::kez
