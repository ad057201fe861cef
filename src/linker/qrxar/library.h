// An archive while it is being changed: its members in order, each with its data in memory.
#pragma once

#include <deque>
#include <string>

#include "objfmt/archive.h"
#include "tools/name_hash.h"

namespace qrx::ar {

// What a member holds in the new archive.
enum class Content : u8 {
    None,    // nothing, so it is left out: it was deleted, or it is new and its file could not be read
    Stored,  // its data in the archive
    CutOff,  // the archive holds only a part of its data, so it can be kept only when a file replaces it
    Read,    // a file's contents
};

struct Member {
    std::string name;
    Content content = Content::None;
    ByteView data;  // of a member that is stored or read
    u32 flags = 0;
    std::optional<std::string> source;  // a file that is to supply the data
};

struct Library {
    ArchiveHeader header;
    ByteView file;  // the archive as it was read; empty for a new one
    std::deque<Member> members;
    NameHashTable<Member> byName;
};

// Of an archive whose members have been checked.
Library library_from(const Archive& archive);

// A file's name without its directory, and with a dot even when it has no extension.
std::string library_memberName(std::string_view path);

// A new member goes to the end, and has no data yet.
Member& library_findOrAdd(Library& library, std::string_view name);

// Replaces the file at `path` by the whole archive, or leaves it as it is and ends the program. That is its end too
// when a member that is kept is cut off, or when those that are copied from the old archive overlap.
void qrxar_writeArchive(const Library& library, std::string_view path);

}  // namespace qrx::ar
