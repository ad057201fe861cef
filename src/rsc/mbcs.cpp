#include "rsc/mbcs.h"

#include <algorithm>

#include "platform/path.h"
#include "platform/process.h"
#include "platform/standard_input.h"
#include "rsc/files.h"
#include "rsc/load.h"
#include "rsc/mbcs_text.h"
#include "tools/numbers.h"
#include "tools/str_util.h"

namespace qrx {

namespace {

constexpr std::string_view kHostVariable = "QV";
constexpr std::string_view kHostResourceFile = "quorvant.rsc";

// In a development tree of the host the file lies one folder further down.
constexpr std::string_view kDevelopmentTree = "/tlms";
constexpr std::string_view kDevelopmentFolder = "source";

using Id = CharClassId;

struct StoredRange {
    ul32 low;
    ul32 high;
};

// The host's file is large, and every compile opens it: only the one type is indexed.
Result<RscFileHandle> openHostFileIn(std::string_view folder) {
    return rsc_openFileRestricted(path_join(folder, kHostResourceFile), std::array{kCharSetType});
}

Result<RscFileHandle> openHostFile() {
    const std::string home = process_variable(kHostVariable).value_or("");
    Result<RscFileHandle> file = openHostFileIn(home);
    if (file || !strUtil_lower(path_native(home)).starts_with(kDevelopmentTree)) return file;
    return openHostFileIn(path_join(home, kDevelopmentFolder));
}

// range-set: count (low high)...
std::optional<std::vector<CharRange>> takeRanges(ByteReader& reader) {
    const std::optional<ul32> count = reader.read<ul32>();
    const std::optional<ByteView> pairs = count ? reader.take(u64{*count} * sizeof(StoredRange)) : std::nullopt;
    if (!pairs) return std::nullopt;
    std::vector<CharRange> ranges;
    for (const StoredRange& range : pairs->records<StoredRange>()) ranges.push_back({range.low, range.high});
    return ranges;
}

bool contains(const std::vector<CharRange>& ranges, u32 code) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [&](const CharRange& range) { return range.low <= code && code <= range.high; });
}

// class: size member-bytes padding range-set range-set
std::optional<CharClass> takeClass(ByteReader& reader) {
    const std::optional<ul32> size = reader.read<ul32>();
    const std::optional<ByteView> members = size ? reader.take(*size) : std::nullopt;
    if (!members || !reader.take(roundUp(reader.position(), sizeof(ul32)) - reader.position())) return std::nullopt;
    std::optional<std::vector<CharRange>> ranges = takeRanges(reader);
    std::optional<std::vector<CharRange>> exceptions = ranges ? takeRanges(reader) : std::nullopt;
    if (!exceptions) return std::nullopt;
    return CharClass{std::string(members->text(0).value_or(members->chars())), std::move(*ranges),
                     std::move(*exceptions)};
}

bool takeTables(ByteReader& reader, u32 positionCount, CharSet& set) {
    for (u32 position = 0; position < positionCount; ++position) {
        const std::optional<std::vector<CharRange>> ranges = takeRanges(reader);
        if (!ranges) return false;
        std::bitset<256>& valid = set.positions.emplace_back();
        for (u32 byte = 0; byte < valid.size(); ++byte) valid[byte] = contains(*ranges, byte);
    }
    if (reader.atEnd()) return true;
    for (CharClass& charClass : set.classes) {
        std::optional<CharClass> taken = takeClass(reader);
        if (!taken) return false;
        charClass = std::move(*taken);
    }
    return true;
}

bool inAnyClass(const CharSet& set, std::initializer_list<Id> ids, u32 code) {
    return std::any_of(ids.begin(), ids.end(), [&](Id id) { return mbcs_inClass(set, id, code); });
}

}  // namespace

std::optional<CharSet> mbcs_init() {
    const Result<std::vector<u8>> resource = mbcs_loadCharSetResource();
    return resource ? mbcs_buildTables(*resource) : std::nullopt;
}

Result<std::vector<u8>> mbcs_loadCharSetResource() {
    const OpenRscFile file(openHostFile());
    if (!file.isOpen()) return QRX_FAILED;
    const Result<RscData> data = rsc_load(file.handle(), kCharSetType, kCharSetId);
    if (!data) return std::vector<u8>();
    std::vector<u8> copy(data->begin(), data->end());
    if (QrxStatus status = rsc_free(*data)) return status;
    return copy;
}

std::optional<CharSet> mbcs_buildTables(ByteView resource) {
    ByteReader reader(resource);
    const std::optional<CharSetResource> header = reader.read<CharSetResource>();
    if (!header) return std::nullopt;

    CharSet set;
    set.shiftJis = header->shiftJis != 0;
    const bool whole = takeTables(reader, header->positionCount, set);
    if (header->multiByte == 0) {
        set.positions.clear();
    } else if (!whole) {
        return std::nullopt;
    }
    return set;
}

void mbcs_free(CharSet& set) { set = {}; }

size_t mbcs_charLength(const CharSet& set, std::string_view text) {
    size_t length = 0;
    while (length < text.size() && mbcs_isCharByte(set, static_cast<u8>(text[length]), length)) ++length;
    return text.empty() ? 0 : std::max<size_t>(length, 1);
}

bool mbcs_isValidChar(const CharSet& set, std::string_view text) {
    if (text.empty()) return false;
    return !mbcs_isCharByte(set, static_cast<u8>(text.front()), 0) ||
           mbcs_charLength(set, text) == set.positions.size();
}

std::optional<std::string> mbcs_readSecondByte(const CharSet& set, u8 byte) {
    if (!mbcs_isCharByte(set, byte, 0)) return std::nullopt;
    StandardInput& input = stream_in();
    for (;;) {
        if (input.pending().empty()) {
            const Arrival arrival = input.await(std::nullopt);
            if (arrival == Arrival::End || arrival == Arrival::Interrupt) return std::nullopt;
            continue;
        }
        const char second = input.pending().front();
        input.consume(1);
        if (second != '\0') return std::string{static_cast<char>(byte), second};
    }
}

bool mbcs_inClass(const CharSet& set, CharClassId id, u32 code) {
    const CharClass& charClass = set.classes[static_cast<size_t>(id)];
    return code != 0 && (mbcs_strchr(set, charClass.members, code) ||
                         (contains(charClass.ranges, code) && !contains(charClass.exceptions, code)));
}

bool mbcs_isAlpha(const CharSet& set, u32 code) { return inAnyClass(set, {Id::Lower, Id::Upper, Id::Caseless}, code); }
bool mbcs_isDigit(const CharSet& set, u32 code) { return mbcs_inClass(set, Id::Digit, code); }
bool mbcs_isAlnum(const CharSet& set, u32 code) { return mbcs_isAlpha(set, code) || mbcs_isDigit(set, code); }
bool mbcs_isControl(const CharSet& set, u32 code) { return mbcs_inClass(set, Id::Control, code); }
bool mbcs_isPunct(const CharSet& set, u32 code) { return mbcs_inClass(set, Id::Punctuation, code); }
bool mbcs_isGraph(const CharSet& set, u32 code) { return mbcs_isAlnum(set, code) || mbcs_isPunct(set, code); }
bool mbcs_isLower(const CharSet& set, u32 code) { return mbcs_inClass(set, Id::Lower, code); }
bool mbcs_isPrint(const CharSet& set, u32 code) {
    return mbcs_isGraph(set, code) || mbcs_inClass(set, Id::Blank, code);
}
bool mbcs_isSpace(const CharSet& set, u32 code) { return inAnyClass(set, {Id::Blank, Id::Tab, Id::LineBreak}, code); }
bool mbcs_isUpper(const CharSet& set, u32 code) { return mbcs_inClass(set, Id::Upper, code); }
bool mbcs_isHexDigit(const CharSet& set, u32 code) { return mbcs_inClass(set, Id::HexDigit, code); }

}  // namespace qrx
