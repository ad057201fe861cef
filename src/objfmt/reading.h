// What a reader of one of these formats answers: the file's parts, all checked, or what is wrong with it.
#pragma once

#include <deque>
#include <optional>
#include <string_view>
#include <utility>

#include "objfmt/extent.h"

namespace qrx {

// Keeps whole files in memory, so that every name and part of one can be a view.
class LoadedFiles {
public:
    // None when it cannot be read.
    std::optional<ByteView> load(std::string_view path);

private:
    std::deque<std::vector<u8>> files_;
};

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

// Ends the program with a fatal error. `what` names the kind of file.
[[noreturn]] void reading_reportDamage(std::string_view what, std::string_view damage);

// The parts of a file that the program cannot do without.
template <typename Parts>
Parts reading_requireSound(Reading<Parts> reading, std::string_view what) {
    if (!reading.parts) reading_reportDamage(what, reading.damage);
    return std::move(*reading.parts);
}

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

constexpr std::string_view kNameOutsidePool = "a name lies outside its name space";

// Texts with their NULs, which records name by their offsets.
class NamePool {
public:
    NamePool() = default;

    // What follows the last NUL is no name.
    explicit NamePool(ByteView bytes) : texts_(bytes.chars().substr(0, bytes.chars().rfind('\0') + 1)) {}

    bool holds(u32 offset) const { return offset < texts_.size(); }
    std::string_view operator[](u32 offset) const { return holds(offset) ? texts_.data() + offset : ""; }

    // Checks the name to which each record's `field` points. Together they may be no longer than their file: names that
    // overlap would let a small one stand for any amount of text.
    template <typename Record>
    std::optional<Damage> check(std::span<const Record> records, ul32 Record::*field, ByteView file) const {
        size_t claimed = 0;
        for (const Record& record : records) {
            if (!holds(record.*field)) return Damage{kNameOutsidePool};
            claimed += (*this)[record.*field].size();
            if (claimed > file.size()) return Damage{"its names overlap"};
        }
        return std::nullopt;
    }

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
