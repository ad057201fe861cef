/*
 * Prints and indexes elements that carry names for levels, level groups, line styles and fonts,
 * and prints the identifier of application elements. Level name elements hold either groups or
 * levels after a common header, and a flag in that header selects the entry type for printing and
 * indexing alike. Indexing fills the file's tables, from which printing takes the group names that
 * it adds to each entry. The print methods call the base class first and add their own part only
 * if the matching qualifier is shown.
 */
#include "kez/elements/classes/application_data.h"

#include "kez/elements/design_file.h"
#include "kez/support/format.h"
#include "tools/str_util.h"

namespace qrx::kez {
namespace {

// A negative count becomes 0; converted directly to size_t, -1 would turn into the largest
// possible count.
size_t countOf(il16 stored) { return static_cast<size_t>(std::max<int>(stored, 0)); }

// The entries start right behind the header. The caller must choose the Entry type by namesGroups,
// as nothing here checks it.
template <typename Entry>
std::span<const Entry> entriesOf(const ElementContext& element) {
    return element.array<Entry>(sizeof(LevelNamesRecord), countOf(element.as<LevelNamesRecord>().entryCount));
}

std::string_view trimmed(std::span<const char> stored) { return strUtil_trimTrailingBlanks(storedText_get(stored)); }

template <typename Entry>
void qv_loadLevelNames(const ElementContext& element, std::map<i32, LevelName>& table) {
    for (const Entry& entry : entriesOf<Entry>(element)) {
        // The first entry for a number wins: if 5 occurs twice, in one element or in two, the
        // later name is ignored. The name is copied into a string, so the table does not refer to
        // the element's bytes.
        const auto [row, isNew] = table.try_emplace(entry.number);
        if (isNew) row->second = {entry.group, std::string(trimmed(entry.name))};
    }
}

// "(name)", or nothing for a group that the file does not name.
std::string groupLabel(const ElementContext& element, i32 group) {
    // Depends on the group names having been indexed; until then the label is empty.
    const std::map<i32, LevelName>& groups = element.file().tables.groupNames;
    const auto found = groups.find(group);
    return found == groups.end() ? "" : text_format("(%s)", found->second.name);
}

void printLevels(const ElementContext& element, int count) {
    // The count is printed as stored, while the loop uses the clamped one, so a count of -1 shows
    // as such, without title or entries.
    format_printLines(term_outputLine, kQv<"LVNAMLEVELS">, count);
    if (count > 0) format_printLines(term_outputLine, kQv<"LVNAMLVTITLE">);
    for (const LevelEntry& level : entriesOf<LevelEntry>(element)) {
        format_printLines(term_outputLine, kQv<"LVNAMLVSTRINGS">, level.number, trimmed(level.name),
                          trimmed(level.comment), level.group, groupLabel(element, level.group));
    }
}

void printGroups(const ElementContext& element, int count) {
    format_printLines(term_outputLine, kQv<"LVNAMGROUPS">, count);
    if (count > 0) format_printLines(term_outputLine, kQv<"LVNAMGRTITLE">);
    for (const LevelGroupEntry& group : entriesOf<LevelGroupEntry>(element)) {
        format_printLines(term_outputLine, kQv<"LVNAMGRSTRINGS">, group.number, trimmed(group.name), group.group,
                          groupLabel(element, group.group));
    }
}

// Any other kind has an empty name, which leaves empty parentheses in the display name.
std::string_view nameMapKind(int kind) {
    switch (kind) {
    case NameMapRecord::kStyles: return msgFac_text(kQv<"NAMEMAPSTYLE">);
    case NameMapRecord::kFonts: return msgFac_text(kQv<"NAMEMAPFONT">);
    default: return "";
    }
}

}  // namespace

void LevelNames::print(const ElementContext& element, const DisplaySettings& settings) const {
    QV::print(element, settings);
    if (!settings.shows(Qualifier::Text)) return;

    const auto& names = element.as<LevelNamesRecord>();
    if (names.namesGroups != 0) {
        printGroups(element, names.entryCount);
    } else {
        printLevels(element, names.entryCount);
    }
}

void LevelNames::index(const ElementContext& element, DesignTables& tables) const {
    if (element.as<LevelNamesRecord>().namesGroups != 0) {
        qv_loadLevelNames<LevelGroupEntry>(element, tables.groupNames);
    } else {
        qv_loadLevelNames<LevelEntry>(element, tables.levelNames);
    }
}

void ApplicationInfo::print(const ElementContext& element, const DisplaySettings& settings) const {
    QV::print(element, settings);
    if (settings.shows(Qualifier::Parameters)) {
        term_output(kQv<"APPINFOIDENT">, element.as<ApplicationInfoRecord>().ident);
    }
}

std::string NameMap::displayName(const ElementContext& element) const {
    // For this element the graphic group number holds the kind of map.
    return text_format("%s (%s)", name(), nameMapKind(graphicGroup(element)));
}

void NameMap::print(const ElementContext& element, const DisplaySettings& settings) const {
    QV::print(element, settings);
    if (!settings.shows(Qualifier::Text)) return;

    // Counts bytes, not entries; a negative value becomes 0 and nothing is listed.
    const size_t entryBytes = countOf(element.as<NameMapRecord>().entryBytes);
    ByteReader entries(element.array<u8>(sizeof(NameMapRecord), element.size()));
    // Each entry is a 32-bit number followed by its text. The limit is tested only between
    // entries, so one that begins before it is read whole. Too few bytes for a number end the
    // list.
    while (entries.position() < entryBytes) {
        const std::optional<il32> number = entries.read<il32>();
        if (!number) break;
        const std::optional<std::string_view> ended = entries.text();
        // A text without an end takes all the remaining bytes, which makes it the last entry.
        term_output("                    %8ld  %s", *number,
                    ended ? *ended : entries.take(entries.remaining())->chars());
    }
}

}  // namespace qrx::kez
