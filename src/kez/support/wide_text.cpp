#include "kez/support/wide_text.h"

#include <algorithm>
#include <limits>

#include "tools/bytes.h"

namespace qrx::kez {
namespace {

constexpr char16_t kWideMarker = 0xFDFE;
constexpr char16_t kNarrowFollows = 0x0001;

enum class Characters { Narrow, LittleEndian, BigEndian };

struct StoredForm {
    WideKind kind;
    std::u16string_view markers;  // as little-endian words
    bool hasHeader;
    Characters characters;
};

// The first row whose markers begin the text is its form.
constexpr StoredForm kStoredForms[] = {
    {WideKind::HeaderNarrow, u"\xFEFF\x0001", true, Characters::Narrow},
    {WideKind::HeaderWide, u"\xFEFF", true, Characters::LittleEndian},
    {WideKind::SwappedHeaderNarrow, u"\xFFFE\x0100", true, Characters::Narrow},
    {WideKind::SwappedHeaderWide, u"\xFFFE", true, Characters::BigEndian},
    {WideKind::Wide, u"\xFDFE", false, Characters::LittleEndian},
    {WideKind::SwappedWide, u"\xFFFD", false, Characters::BigEndian},
    {WideKind::Plain, u"", false, Characters::Narrow},
};

const StoredForm& formOf(ByteView stored) {
    const std::span<const ul16> words = stored.records<ul16>();
    return *std::ranges::find_if(kStoredForms, [words](const StoredForm& form) {
        return std::ranges::equal(form.markers, words.first(std::min(words.size(), form.markers.size())), {}, {},
                                  &ul16::get);
    });
}

template <typename Unit, typename Visit>
void visitUnits(ByteView stored, Visit visit) {
    for (const char16_t character : stored.records<Unit>()) {
        if (character == 0) break;
        visit(character);
    }
}

template <typename Visit>
void visitCharacters(ByteView stored, Visit visit) {
    const StoredForm& form = formOf(stored);
    const ByteView characters = stored.clip(form.markers.size() * sizeof(ul16));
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
void appendUnits(ByteBuffer& stored, std::u16string_view text) {
    for (const char16_t character : text) stored.append(static_cast<Unit>(character));
}

}  // namespace

WideKind wideText_kind(std::span<const u8> stored) { return formOf(stored).kind; }

WideText wideText_decode(std::span<const u8> stored, size_t limit) {
    WideText text;
    visitCharacters(stored, [&](char16_t character) {
        if (text.size() < limit) text.push_back(character);
    });
    return text;
}

size_t wideText_decodedLength(std::span<const u8> stored) {
    size_t length = 0;
    visitCharacters(stored, [&length](char16_t) { ++length; });
    return length;
}

std::vector<u8> wideText_encode(std::u16string_view text) {
    const bool hasHeader = text.starts_with(kWideHeader);
    const std::u16string_view characters = text.substr(hasHeader ? 1 : 0);
    ByteBuffer stored;
    if (hasHeader) stored.append(ul16(kWideHeader));

    if (fitsBytes(characters)) {
        if (hasHeader) stored.append(ul16(kNarrowFollows));
        appendUnits<u8>(stored, characters);
        // Bytes that happen to spell a marker would be read back as another text.
        if (hasHeader || wideText_kind(stored.view()) == WideKind::Plain) return stored.release();
        stored.clear();
    }
    if (!hasHeader) stored.append(ul16(kWideMarker));
    appendUnits<ul16>(stored, characters);
    return stored.release();
}

WideText wideText_widen(std::string_view text) {
    const std::span<const u8> bytes = bytesOfText(text);
    return {bytes.begin(), bytes.end()};
}

}  // namespace qrx::kez
