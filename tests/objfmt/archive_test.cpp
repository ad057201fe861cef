#include "objfmt/archive.h"

#include <string>

#include <gtest/gtest.h>

namespace qrx::test {
namespace {

// The bytes of a symbol directory, record by record.
struct DirectoryBytes {
    DirectoryBytes& record(i32 position) { return word(position); }
    DirectoryBytes& name(std::string_view text) { return word(static_cast<i32>(text.size())).text(text); }
    DirectoryBytes& end() { return word(kEndOfDirectoryRecord); }

    DirectoryBytes& word(i32 value) {
        bytes.append(il32(value));
        return *this;
    }
    DirectoryBytes& text(std::string_view text) {
        bytes.appendText(text);
        return *this;
    }
    DirectoryBytes& cut(size_t count) {
        bytes.resize(bytes.size() - count);
        return *this;
    }

    ByteBuffer bytes;
};

// Each record as "position: name name", one after the other.
std::string recordsOf(const Archive& archive) {
    ArchiveSymbolDirectory directory = archive_rewind(archive);
    std::string records;
    while (const std::optional<size_t> position = archive_nextMember(directory)) {
        records += (records.empty() ? "" : "; ") + std::to_string(*position) + ":";
        while (const std::optional<std::string_view> name = archive_nextSymbol(directory)) {
            records.append(" ").append(*name);
        }
    }
    return records;
}

std::string readDirectory(ByteView bytes) { return recordsOf(Archive{.file = bytes, .directory = bytes}); }

TEST(ArchiveDirectory, EndsWhereItsRecordsStopBeingWhole) {
    const auto sound = [] { return DirectoryBytes().record(1).name("ab").name("cd").end().record(3).name("e"); };
    const std::string longName(3000, 'n');
    const std::pair<DirectoryBytes, std::string> cases[] = {
        {sound().end(), "1: ab cd; 3: e"},
        {DirectoryBytes().record(2).end(), "2:"},
        {DirectoryBytes().record(0).name(longName).end(), "0: " + longName},
        {DirectoryBytes().record(70000).name("x").end(), "70000: x"},  // the position is checked where it is used
        // The last record has lost its end word, then a part of it or all of its last name, then the rest of that name.
        {sound(), "1: ab cd; 3: e"},
        {sound().cut(1), "1: ab cd; 3:"},
        {sound().cut(2), "1: ab cd; 3:"},
        {sound().cut(5), "1: ab cd; 3:"},
        {sound().cut(7), "1: ab cd"},
        {sound().end().word(7).cut(2), "1: ab cd; 3: e"},
        // A name whose length is wrong ends the directory there.
        {DirectoryBytes().record(1).name("ab").word(3).text("cd").end().record(2).end(), "1: ab"},
        {DirectoryBytes().record(1).word(1).text("cd").end().record(2).end(), "1:"},
        {DirectoryBytes().record(1).word(-1).text("cd").end(), "1:"},
        {DirectoryBytes().record(1).word(12).text("cd").end(), "1:"},
    };
    for (const auto& [directory, expected] : cases) {
        EXPECT_EQ(readDirectory(directory.bytes.view()), expected) << expected;
    }
}

TEST(ArchiveDirectory, EndsWithTheFile) {
    ByteBuffer file;
    ArchiveHeader header;
    file.append(header);
    const ByteBuffer records = DirectoryBytes().record(1).name("ab").end().record(3).name("e").end().bytes;
    header.directory = extent_append(file, records.view());
    const auto read = [&](u32 offset, u32 size) {
        header.directory = {offset, size};
        file.put(0, header);
        const Reading<Archive> reading = archive_openHeader(file.view());
        return reading.parts ? recordsOf(*reading.parts) : std::string(reading.damage);
    };
    const u32 start = sizeof(ArchiveHeader);
    EXPECT_EQ(read(start, static_cast<u32>(records.size()) + 100), "1: ab; 3: e");
    EXPECT_EQ(read(start, ~u32{0}), "1: ab; 3: e");
    EXPECT_EQ(read(static_cast<u32>(file.size()), 8), "");
    EXPECT_EQ(read(~u32{0}, ~u32{0}), "");
}

// An archive of a name area, a member table and data, without a directory.
struct BuiltArchive {
    ByteBuffer file;
    ArchiveHeader header;
};

BuiltArchive buildArchive(std::string_view names, std::span<const ArchiveMember> members, std::string_view data) {
    BuiltArchive built;
    built.file.append(built.header);
    built.header.names = extent_append(built.file, bytesOfText(names));
    built.header.members = extent_append(built.file, bytesOfAll(members));
    built.header.dataOffset = static_cast<u32>(built.file.size());
    built.file.appendText(data);
    built.file.put(0, built.header);
    return built;
}

TEST(Archive, AMemberIsCheckedWhereItsDataIsUsed) {
    const ArchiveMember members[] = {{0, 2, 0, 2, 0}, {2, 3, 2, 2, 0}, {4, 2, 4, 2, 0}};
    // The last member, c, lacks its last byte.
    const BuiltArchive built = buildArchive(std::string_view("a\0b\0c\0", 6), members, "abcd");
    const ByteBuffer& file = built.file;

    const Reading<Archive> reading = archive_openHeader(file.view());
    ASSERT_TRUE(reading.parts) << reading.damage;
    const Archive& archive = *reading.parts;
    EXPECT_EQ(archive_memberName(archive, archive.members[2]), "c");
    EXPECT_EQ(archive_memberData(archive, archive.members[0])->chars(), "ab");
    EXPECT_EQ(archive_memberData(archive, archive.members[1])->chars(), std::string_view("cd\0", 3));
    EXPECT_FALSE(archive_memberData(archive, archive.members[2]));
    EXPECT_EQ(archive_readMember(archive, 2), &archive.members[2]);
    EXPECT_EQ(archive_readMember(archive, 3), nullptr);

    // Members that are used together may not hold more bytes than the archive.
    ArchiveClaims claims(archive.file);
    EXPECT_TRUE(claims.claim(archive.file.clip(0, archive.file.size() - 1)));
    EXPECT_TRUE(claims.claim(archive.file.clip(0, 1)));
    EXPECT_FALSE(claims.claim(archive.file.clip(0, 1)));

    EXPECT_EQ(archive_checkMembers(archive), std::nullopt);
}

// A reader that takes every member at once checks them all; one that takes a few checks each where it is used.
TEST(Archive, MembersAreCheckedAllAtOnceOnlyOnRequest) {
    const ArchiveMember members[] = {{0, 0, 0, 2, 0}, {0, 0, 2, 3, 0}, {0, 0, 2, 2, 0}};
    BuiltArchive built = buildArchive(std::string_view("a\0bcd", 5), members, "");
    ByteBuffer& file = built.file;
    const ArchiveHeader& header = built.header;

    const auto damageOf = [&](ArchiveHeader changed) {
        file.put(0, changed);
        const Archive archive = *archive_openHeader(file.view()).parts;
        const std::optional<Damage> damage = archive_checkMembers(archive);
        return std::pair(archive.members.size(), std::string(damage ? damage->text : ""));
    };
    // b's name has no NUL; the table holds the whole entries that lie inside it and inside the file.
    const auto table = [&](u32 size) {
        return ArchiveHeader{.names = header.names, .members = {header.members.offset, size}};
    };
    ArchiveHeader names = header;
    names.names.size = 100;
    const std::pair<ArchiveHeader, std::pair<size_t, std::string>> cases[] = {
        {header, {3, std::string(kArchiveNameOutside)}}, {table(40), {2, std::string(kArchiveNameOutside)}},
        {table(39), {1, "its member table is cut off"}}, {table(80), {3, "its member table is cut off"}},
        {names, {3, "its name area is cut off"}},
    };
    for (const auto& [changed, expected] : cases) EXPECT_EQ(damageOf(changed), expected) << expected.second;

    file.put(0, header);
    const Archive archive = *archive_openHeader(file.view()).parts;
    EXPECT_EQ(archive_memberName(archive, archive.members[0]), "a");
    EXPECT_EQ(archive_memberName(archive, archive.members[1]), std::nullopt);
    EXPECT_EQ(archive_memberName(archive, archive.members[2]), std::nullopt);
}

}  // namespace
}  // namespace qrx::test
