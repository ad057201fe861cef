// A hash table of strings that is written to a file as it is, so that its reader can look names up without building
// anything. An application's exported names are one.
#pragma once

#include <string_view>
#include <vector>

#include "objfmt/extent.h"
#include "tools/str_util.h"

namespace qrx {

constexpr u32 kPistMagic = 0x50533130;
constexpr i32 kNoPistEntry = -1;

struct PistImageHeader {
    ul32 magic = kPistMagic;
    ul32 bucketsOffset;  // for each bucket the il32 index of its newest entry
    ul32 bucketCount;
    ul32 bucketsSize;
    Extent entries;  // PistEntry
    Extent pool;     // the strings with their NULs
    u8 reserved[40] = {};
};
static_assert(sizeof(PistImageHeader) == 72);

struct PistEntry {
    ul32 stringOffset;
    il32 next = kNoPistEntry;  // the entry of its bucket that is older by one
    ul32 reserved;
    ul32 userWord;
};
static_assert(sizeof(PistEntry) == 16);

struct PistTable {
    std::vector<il32> buckets;
    std::vector<PistEntry> entries;
    ByteBuffer pool;
};

constexpr u32 kDefaultPistBuckets = 513;

constexpr u32 pistUtil_hash(std::string_view text) { return strUtil_storedHash(text); }

PistTable pistUtil_create(u32 buckets = kDefaultPistBuckets);

// None when the image is damaged.
std::optional<PistTable> pistUtil_openImage(ByteView image);

// Releases the table's memory before its own end does.
inline void pistUtil_free(PistTable& table) { table = pistUtil_create(1); }

// An entry stays where it is until the next is added. Null when the text has none.
PistEntry* pistUtil_find(PistTable& table, std::string_view text);

struct PistAddition {
    PistEntry& entry;
    bool isNew;
};

// Enters the text, unless it is there.
PistAddition pistUtil_addEntry(PistTable& table, std::string_view text);

// Enters a text that the caller knows to be new, in constant time however few the buckets are.
PistEntry& pistUtil_addNewEntry(PistTable& table, std::string_view text);

// Appends the table's image.
void pistUtil_write(const PistTable& table, ByteBuffer& output);

}  // namespace qrx
