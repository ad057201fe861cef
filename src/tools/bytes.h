// Bytes that come from a file, and bytes that go to one.
//
// Offsets and counts are taken as 64-bit numbers, so that no sum or product of a file's 32-bit fields can wrap on its
// way to the check. Whatever would reach outside is answered with none.
#pragma once

#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "tools/byte_order.h"

namespace qrx {

// A type whose bytes in memory are its bytes on disk: u8, the byte-order types, and structs and arrays of them.
template <typename T>
concept DiskRecord = std::is_trivially_copyable_v<T> && alignof(T) == 1 && !std::is_pointer_v<T>;

template <DiskRecord Record>
std::span<const u8> bytesOf(const Record& record) {
    return {reinterpret_cast<const u8*>(&record), sizeof record};
}

template <DiskRecord Record>
std::span<u8> writableBytesOf(Record& record) {
    return {reinterpret_cast<u8*>(&record), sizeof record};
}

template <DiskRecord Record>
std::span<const u8> bytesOfAll(std::span<const Record> records) {
    return {reinterpret_cast<const u8*>(records.data()), records.size_bytes()};
}

template <DiskRecord Record>
std::span<const u8> bytesOfAll(const std::vector<Record>& records) {
    return bytesOfAll(std::span(records));
}

inline std::span<const u8> bytesOfText(std::string_view text) {
    return {reinterpret_cast<const u8*>(text.data()), text.size()};
}

// A range of bytes that someone else owns. `Byte` is const u8, or u8 for one that can be changed.
template <typename Byte>
class BasicByteView {
    template <typename Record>
    using Viewed = std::conditional_t<std::is_const_v<Byte>, const Record, Record>;

public:
    constexpr BasicByteView() = default;
    constexpr BasicByteView(Byte* data, size_t size) : bytes_(data, size) {}

    template <typename Range>
    requires std::is_convertible_v<Range, std::span<Byte>>
    constexpr BasicByteView(Range&& range) : bytes_(std::forward<Range>(range)) {}

    constexpr Byte* data() const { return bytes_.data(); }
    constexpr size_t size() const { return bytes_.size(); }
    constexpr bool empty() const { return bytes_.empty(); }
    constexpr Byte* begin() const { return data(); }
    constexpr Byte* end() const { return data() + size(); }
    std::string_view chars() const { return {reinterpret_cast<const char*>(data()), size()}; }

    constexpr bool contains(u64 offset, u64 count) const { return offset <= size() && count <= size() - offset; }

    constexpr std::optional<BasicByteView> slice(u64 offset, u64 count) const {
        if (!contains(offset, count)) return std::nullopt;
        return BasicByteView(data() + offset, count);
    }

    // What there is of the range: it is cut where the view ends.
    constexpr BasicByteView clip(u64 offset, u64 count = ~u64{0}) const {
        const size_t start = offset < size() ? offset : size();
        return {data() + start, count < size() - start ? count : size() - start};
    }

    // A copy of the record at `offset`.
    template <DiskRecord Record>
    std::optional<Record> read(u64 offset) const {
        if (!contains(offset, sizeof(Record))) return std::nullopt;
        Record record;
        std::memcpy(&record, data() + offset, sizeof record);
        return record;
    }

    // The record at `offset`, in place; null when it is not all inside.
    template <DiskRecord Record>
    Viewed<Record>* at(u64 offset) const {
        return contains(offset, sizeof(Record)) ? reinterpret_cast<Viewed<Record>*>(data() + offset) : nullptr;
    }

    // As many whole records as the view holds, in place.
    template <DiskRecord Record>
    std::span<Viewed<Record>> records() const {
        return {reinterpret_cast<Viewed<Record>*>(data()), size() / sizeof(Record)};
    }

    // `count` records from `offset`, in place.
    template <DiskRecord Record>
    std::optional<std::span<Viewed<Record>>> records(u64 offset, u64 count) const {
        if (offset > size() || count > (size() - offset) / sizeof(Record)) return std::nullopt;
        return clip(offset).template records<Record>().first(count);
    }

    // The text at `offset`, without the NUL that must end it inside the view.
    std::optional<std::string_view> text(u64 offset) const {
        const std::string_view rest = clip(offset).chars();
        const size_t length = rest.find('\0');
        if (length == std::string_view::npos) return std::nullopt;
        return rest.substr(0, length);
    }

private:
    std::span<Byte> bytes_;
};

using ByteView = BasicByteView<const u8>;
using MutableByteView = BasicByteView<u8>;

// Walks a view from front to back. A read that fails leaves the position where it was.
class ByteReader {
public:
    explicit ByteReader(ByteView bytes) : bytes_(bytes) {}

    size_t position() const { return position_; }
    size_t remaining() const { return bytes_.size() - position_; }
    bool atEnd() const { return remaining() == 0; }

    template <DiskRecord Record>
    std::optional<Record> read() {
        const std::optional<Record> record = bytes_.read<Record>(position_);
        if (record) position_ += sizeof(Record);
        return record;
    }

    std::optional<ByteView> take(u64 count) {
        const std::optional<ByteView> taken = bytes_.slice(position_, count);
        if (taken) position_ += count;
        return taken;
    }

    // A text and its NUL.
    std::optional<std::string_view> text() {
        const std::optional<std::string_view> found = bytes_.text(position_);
        if (found) position_ += found->size() + 1;
        return found;
    }

private:
    ByteView bytes_;
    size_t position_ = 0;
};

// Bytes being put together. Each append answers the offset at which its bytes begin.
class ByteBuffer {
public:
    const u8* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    ByteView view() const { return bytes_; }
    MutableByteView mutableView() { return bytes_; }

    void reserve(size_t capacity) { bytes_.reserve(capacity); }
    void resize(size_t length) { bytes_.resize(length); }
    void clear() { bytes_.clear(); }
    std::vector<u8> release() { return std::exchange(bytes_, {}); }

    template <DiskRecord Record>
    size_t append(const Record& record) {
        if constexpr (sizeof record <= sizeof(u64)) {
            for (const u8 byte : bytesOf(record)) bytes_.push_back(byte);
            return size() - sizeof record;
        } else {
            return appendBytes(bytesOf(record));
        }
    }

    size_t appendBytes(ByteView bytes);
    size_t appendZeros(size_t count);

    // The text and a NUL.
    size_t appendText(std::string_view text);

    // Appends zeros up to a multiple of `alignment`.
    void padTo(size_t alignment);

    // Overwrites bytes that were appended before.
    template <DiskRecord Record>
    void put(size_t offset, const Record& record) {
        putBytes(offset, bytesOf(record));
    }

    void putBytes(size_t offset, ByteView bytes);

private:
    std::vector<u8> bytes_;
};

}  // namespace qrx
