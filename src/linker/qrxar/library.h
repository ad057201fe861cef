// An archive while it is being changed: its members in order, each with its data in memory.
#pragma once

#include <deque>
#include <string>

#include "objfmt/archive.h"
#include "tools/name_hash.h"

namespace qrx::ar {

struct Member {
    std::string name;
    std::optional<ByteView> data;  // none for a member that has been deleted, or whose file could not be read
    u32 flags = 0;
    std::optional<std::string> source;  // a file that is to supply the data
};

struct Library {
    ArchiveHeader header;
    std::deque<Member> members;
    NameHashTable<Member> byName;
};

Library library_from(const Archive& archive);

// A file's name without its directory, and with a dot even when it has no extension.
std::string library_memberName(std::string_view path);

// A new member goes to the end, and has no data yet.
Member& library_findOrAdd(Library& library, std::string_view name);

// Replaces the file at `path` by the whole archive, or leaves it as it is and ends the program.
void qrxar_writeArchive(const Library& library, std::string_view path);

}  // namespace qrx::ar
