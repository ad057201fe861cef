/*
 * Registers the editor's message facilities and lets a file replace their texts. The parser goes
 * line by line and carries one piece of state, the rows of the section named last; a text line is
 * looked up in those rows alone. Section names are looked up among the registered facilities, so
 * registration has to come before an override file is loaded.
 */
#include "kez/commands/message_overrides.h"

#include <algorithm>
#include <vector>

#include "kez/commands/editor_messages.h"
#include "kez/elements/registry.h"
#include "kez/support/scan.h"
#include "kez/support/text_stream.h"
#include "kez/support/tparse.h"
#include "tools/str_util.h"

namespace qrx::kez {
namespace {

constexpr size_t kMaxLineLength = 255;
constexpr size_t kMaxNameLength = 39;

std::vector<MsgFacility> editorFacilities() {
    std::vector<MsgFacility> all{kSeverityFacility, kFsFacility,    kTParseFacility,
                                 kDgnFacility,      kParseFacility, kKezFacility};
    const std::span<const MsgFacility> classes = ehdr_facilities();
    all.insert(all.end(), classes.begin(), classes.end());
    return all;
}

// The rows of the facility of that name; none when there is no such facility.
std::span<const MsgEntry> mgx_findFacility(std::string_view name) {
    for (const MsgFacility& facility : msgFac_facilities()) {
        if (strUtil_equalNoCase(facility.name, name)) return facility.rows;
    }
    return {};
}

// text line = keyword ":" text
void applyTextLine(std::span<const MsgEntry> rows, std::string_view line) {
    const ScannedName keyword = scan_copyIdentifier(line, kMaxNameLength);
    const auto row = std::find_if(rows.begin(), rows.end(), [&keyword](const MsgEntry& each) {
        return strUtil_equalNoCase(each.keyword, keyword.name);
    });
    // In NOFILE:There is no such file the keyword takes 6 characters, the colon is consumed, and
    // what is left becomes the row's text.
    if (std::string_view text = line.substr(keyword.length); row != rows.end() && strUtil_consume(text, ":")) {
        msgFac_replaceText(*row, text);
    }
}

// file = {":" facility name | text line}; comments and empty lines are text lines that name no row
void mgx_parse(TextStream& stream) {
    // Empty until a section line names a facility, and empty again after an unknown name, so that
    // the lines under it change nothing rather than fall to the section before.
    std::span<const MsgEntry> section;
    for (Outcome<std::string> read = fs_streamGetLine(stream, kMaxLineLength); read.ok();
         read = fs_streamGetLine(stream, kMaxLineLength)) {
        if (std::string_view line = strUtil_skipSpace(read.value); strUtil_consume(line, ":")) {
            section = mgx_findFacility(scan_copyIdentifier(strUtil_skipSpace(line), kMaxNameLength).name);
        } else {
            applyTextLine(section, line);
        }
    }
}

}  // namespace

void mgx_registerFacilities() {
    // Built at the first call and kept until the program ends.
    static const std::vector<MsgFacility> kFacilities = editorFacilities();
    msgFac_register(kFacilities);
}

void mgx_load(const FsSpec& spec) {
    if (TextStream stream; fs_streamOpen(stream, spec).ok()) {
        mgx_parse(stream);
    }
}

}  // namespace qrx::kez
