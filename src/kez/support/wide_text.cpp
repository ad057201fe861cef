/*
 * Converts between UTF-16 text and its stored forms, which differ in markers, character width and
 * byte order. formOf recognises the form by its leading markers, and visitCharacters walks the
 * characters up to a null or the end; decoding and measuring rest on these two. wideText_encode
 * goes the other way and picks a form that reads back as the same text. The remaining functions
 * work on plain fields, which end at the first null or at their full size.
 */
#include "kez/support/wide_text.h"

#include <algorithm>
#include <limits>

#include "kez/support/scan.h"
#include "tools/bytes.h"

namespace qrx::kez {
namespace {

constexpr std::u16string_view kHeaderNarrowMarkers = u"\xFEFF\x0001";
constexpr std::u16string_view kWideMarker = u"\xFDFE";

enum class Characters { Narrow, LittleEndian, BigEndian };

struct StoredForm {
    WideKind kind;
    std::u16string_view markers;  // as little-endian words
    // For a form with a header, the markers include the header word, although decoding hands it
    // out as a character.
    bool hasHeader;
    Characters characters;

    size_t markerSize() const { return markers.size() * sizeof(ul16); }
    size_t characterSize() const { return characters == Characters::Narrow ? sizeof(u8) : sizeof(ul16); }
};

// The first row whose markers begin the text is its form.
constexpr StoredForm kStoredForms[] = {
    {WideKind::HeaderNarrow, kHeaderNarrowMarkers, true, Characters::Narrow},
    {WideKind::HeaderWide, u"\xFEFF", true, Characters::LittleEndian},
    {WideKind::SwappedHeaderNarrow, u"\xFFFE\x0100", true, Characters::Narrow},
    {WideKind::SwappedHeaderWide, u"\xFFFE", true, Characters::BigEndian},
    {WideKind::Wide, kWideMarker, false, Characters::LittleEndian},
    {WideKind::SwappedWide, u"\xFFFD", false, Characters::BigEndian},
    {WideKind::Plain, u"", false, Characters::Narrow},
};

const StoredForm& formOf(ByteView stored) {
    const std::span<const ul16> words = stored.records<ul16>();
    return *std::ranges::find_if(kStoredForms, [words](const StoredForm& form) {
        // A text shorter than the markers is compared at its own length and so does not match
        // them.
        return std::ranges::equal(form.markers, words.first(std::min(words.size(), form.markers.size())), {}, {},
                                  &ul16::get);
    });
}

template <typename Unit, typename Visit>
void visitUnits(ByteView stored, Visit visit) {
    // Units are widened without sign, so the narrow byte 0xE9 arrives as character 0x00E9.
    for (const char16_t character : stored.records<Unit>()) {
        if (character == 0) break;
        visit(character);
    }
}

template <typename Visit>
void visitCharacters(ByteView stored, Visit visit) {
    const StoredForm& form = formOf(stored);
    const ByteView characters = stored.clip(form.markerSize());
    // The header is passed on as the first character and therefore counts in decoded lengths and
    // limits.
    if (form.hasHeader) visit(kWideHeader);
    switch (form.characters) {
    case Characters::Narrow: visitUnits<u8>(characters, visit); break;
    case Characters::LittleEndian: visitUnits<ul16>(characters, visit); break;
    case Characters::BigEndian: visitUnits<ub16>(characters, visit); break;
    }
}

bool fitsBytes(std::u16string_view text) {
    return std::ranges::all_of(text, [](char16_t c) { return c <= std::numeric_limits<u8>::max(); });
}

template <typename Unit>
std::vector<u8> storedAs(std::u16string_view markers, std::u16string_view characters) {
    ByteBuffer stored;
    for (const char16_t marker : markers) stored.append(ul16(marker));
    // For bytes the cast drops the upper half, so callers check fitsBytes first. The markers are
    // written as 16-bit words in either case, and no terminator is added.
    for (const char16_t character : characters) stored.append(static_cast<Unit>(character));
    return stored.release();
}

WideText lowerCased(std::u16string_view text) {
    WideText lower(text);
    for (char16_t& character : lower) {
        if (character >= u'A' && character <= u'Z') character = static_cast<char16_t>(character - u'A' + u'a');
    }
    return lower;
}

}  // namespace

WideKind wideText_kind(std::span<const u8> stored) { return formOf(stored).kind; }

WideText wideText_decode(std::span<const u8> stored, size_t limit) {
    WideText text;
    visitCharacters(stored, [&](char16_t character) {
        // The limit counts characters, a header included; what lies beyond it is dropped silently.
        if (text.size() < limit) text.push_back(character);
    });
    return text;
}

size_t wideText_decodedLength(std::span<const u8> stored) {
    size_t length = 0;
    visitCharacters(stored, [&length](char16_t) { ++length; });
    return length;
}

size_t wideText_storedSize(std::span<const u8> stored) {
    const StoredForm& form = formOf(stored);
    // The header is already part of the marker size. For a narrow text with header and "AB", the
    // decoded length is 3, so 2 characters count, and the size is 4 + (2 + 1) * 1 = 7. The
    // terminator is counted even if the stored bytes have none.
    const size_t characters = wideText_decodedLength(stored) - (form.hasHeader ? 1 : 0);
    return form.markerSize() + (characters + 1) * form.characterSize();
}

std::vector<u8> wideText_copyStored(std::span<const u8> stored, size_t limit) {
    const StoredForm& form = formOf(stored);
    // The limit is in bytes and is rounded down to whole characters: with wide characters, 7
    // becomes 6.
    const size_t size = std::min(wideText_storedSize(stored), limit - limit % form.characterSize());
    // Without room for the markers and a terminator the copy is empty.
    if (size < form.markerSize() + form.characterSize()) return {};
    std::vector<u8> copy(size);
    // The last character is left out and stays zero as the terminator. A wide "AB" takes 8 bytes;
    // cut to 6, it keeps the marker and the A.
    std::ranges::copy(stored.first(size - form.characterSize()), copy.begin());
    return copy;
}

// Characters that happen to spell a marker would be read back as another text, which only the wide marker prevents.
std::vector<u8> wideText_encode(std::u16string_view text) {
    if (text.starts_with(kWideHeader)) {
        if (fitsBytes(text.substr(1))) return storedAs<u8>(kHeaderNarrowMarkers, text.substr(1));
        // A header followed by character 1 would be read back as the narrow form, so such a text
        // falls through to the wide marker.
        if (!text.starts_with(kHeaderNarrowMarkers)) return storedAs<ul16>({}, text);
    } else if (fitsBytes(text)) {
        std::vector<u8> plain = storedAs<u8>({}, text);
        // Characters 0xFF and 0xFE fit bytes but would be read back as a header, so the encoded
        // bytes are tested before they are returned.
        if (wideText_kind(plain) == WideKind::Plain) return plain;
    }
    return storedAs<ul16>(kWideMarker, text);
}

WideText wideText_widen(std::string_view text) {
    const std::span<const u8> bytes = bytesOfText(text);
    return {bytes.begin(), bytes.end()};
}

WideText wideText_copy(std::u16string_view field) { return WideText(field.substr(0, wideText_length(field))); }

// find answers npos when there is no null, and the minimum turns that into the full size.
size_t wideText_length(std::u16string_view field) { return std::min(field.find(u'\0'), field.size()); }

// In bytes, with the terminator counted: "AB" gives 6.
size_t wideText_byteSize(std::u16string_view field) { return (wideText_length(field) + 1) * sizeof(char16_t); }

size_t wideText_narrowSize(std::string_view field) { return std::min(field.find('\0'), field.size()) + 1; }

int wideText_compare(std::u16string_view first, std::u16string_view second) {
    return std::clamp(first.compare(second), -1, 1);
}

// Folds only A to Z; other letters must match exactly.
int wideText_compareNoCase(std::u16string_view first, std::u16string_view second) {
    return wideText_compare(lowerCased(first), lowerCased(second));
}

std::u16string_view wideText_trimTrailingBlanks(std::u16string_view text) {
    // For an empty or all-blank text the search answers npos, and adding 1 wraps to 0, which gives
    // an empty result.
    return text.substr(0, text.find_last_not_of(u' ') + 1);
}

std::optional<u32> wideText_leadingNumber(std::u16string_view text) {
    const std::u16string_view digits = text.substr(0, text.find_first_not_of(u"0123456789"));
    // Only ASCII digits are left here, so narrowing them to char loses nothing.
    const ScannedNumber number = scan_decimal(std::string(digits.begin(), digits.end()));
    return number.tooLarge ? std::nullopt : std::optional(number.value);
}

}  // namespace qrx::kez
