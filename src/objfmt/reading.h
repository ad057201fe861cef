// What a reader of one of these formats answers: the file's parts, all checked, or what is wrong with it.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "objfmt/extent.h"

namespace qrx {

struct Damage {
    std::string_view text;
};

template <typename Parts>
struct Reading {
    Reading(Parts sound) : parts(std::move(sound)) {}
    Reading(Damage found) : damage(found.text) {}

    std::optional<Parts> parts;
    std::string_view damage;
};

// Points `records` at the extent. False when it leaves the file or ends in half a record.
template <DiskRecord Record>
bool extent_records(const Extent& extent, ByteView file, std::span<const Record>& records) {
    const std::optional<ByteView> bytes = extent.in(file);
    if (bytes) records = bytes->records<Record>();
    return bytes && bytes->size() % sizeof(Record) == 0;
}

inline bool extent_bytes(const Extent& extent, ByteView file, ByteView& bytes) {
    const std::optional<ByteView> found = extent.in(file);
    if (found) bytes = *found;
    return found.has_value();
}

// Texts with their NULs, which records name by their offsets.
class NamePool {
public:
    NamePool() = default;

    // What follows the last NUL is no name.
    explicit NamePool(ByteView bytes) : texts_(bytes.chars().substr(0, bytes.chars().rfind('\0') + 1)) {}

    bool empty() const { return texts_.empty(); }
    bool holds(u32 offset) const { return offset < texts_.size(); }
    std::string_view operator[](u32 offset) const { return holds(offset) ? texts_.data() + offset : ""; }

private:
    std::string_view texts_;
};

inline bool extent_names(const Extent& extent, ByteView file, NamePool& names) {
    const std::optional<ByteView> bytes = extent.in(file);
    if (bytes) names = NamePool(*bytes);
    return bytes.has_value();
}

// The word with which a module, an archive and an interface say what they are; 0 for a file too short to have one.
inline u32 magicOf(ByteView file) { return file.read<ul32>(0).value_or(0); }

}  // namespace qrx
