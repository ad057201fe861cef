// How texts and text nodes are shown.
#include <limits>

#include "kez/elements/classes/text.h"
#include "kez/elements/value_format.h"
#include "kez/support/terminal.h"
#include "tools/str_util.h"

namespace qrx::kez {
namespace {

// A line of characters ends as soon as it is longer than this.
constexpr size_t kChunkLength = 50;

// The bounds are 127 and 255. Up to the first, quoted looks for a readable spelling, from there to
// the second it writes two hex digits, and beyond that four.
constexpr char16_t kLastAscii = std::numeric_limits<i8>::max();
constexpr char16_t kLastNarrow = std::numeric_limits<u8>::max();

// The number 127 is answered before the series is searched, as it has no row there. Other numbers
// pick their row, so 7 gives "center center", while 25 lies past the last row and gives
// "undefined".
CondValue justificationName(int justification) {
    constexpr int kNoJustification = 127;
    if (justification == kNoJustification) return kText<"NOJUST">;
    return msgFac_rowOfSeries(kText<"JUST0">, kText<"JUST24">, static_cast<u32>(justification))
        .value_or(kText<"UDFJUST">);
}

// The order of the tests matters. Backslash and quote are printable themselves, so they must be
// escaped before the printable test, or a reader could not tell them from the escapes and the
// closing quote.
std::string quoted(char16_t character) {
    if (character > kLastAscii) return text_format(character > kLastNarrow ? "\\w%04X" : "\\x%02X", character);
    const auto ascii = static_cast<char>(character);
    if (ascii == '\\' || ascii == '"') return {'\\', ascii};
    if (strUtil_isPrintable(ascii)) return {ascii};
    // Codes 0 to 26 land on '@' to 'Z', so a line feed, 10, is shown as \^J. Code 27 gives '[' and
    // goes on to the name, as does 127, whose sum of 191 fits because it is an int.
    if (const int letter = ascii + '@'; letter <= 'Z') return text_format("\\^%c", letter);
    return text_format("\\<%s>", valFmt_charName(static_cast<u8>(ascii)));
}

// The bytes of the character that are not 0.
std::string unformatted(char16_t character, TextOrder order) {
    std::string bytes(ByteView(bytesOf(ub16(character))).chars());
    // The order shows only in characters with two bytes that are not 0. 0x0041 comes out as the
    // single byte A either way.
    if (order == TextOrder::Swapped) std::ranges::reverse(bytes);
    std::erase(bytes, '\0');
    return bytes;
}

template <typename Spell>
void printChunks(std::string_view lineFormat, std::u16string_view text, Spell spell) {
    // Decided before the loop eats the text away, so that all lines of one text carry the same
    // prefix.
    const bool isWide = std::ranges::any_of(text, [](char16_t character) { return character > kLastNarrow; });
    const std::string_view prefix = msgFac_text(isWide ? kText<"WIDE"> : kText<"NARROW">);
    while (!text.empty()) {
        std::string chunk;
        // The length is tested before a spelling is added, so an escape is never split and each
        // round takes at least one character. With six-character escapes, eight make 48, a ninth
        // is added and the line ends at 54.
        for (; !text.empty() && chunk.size() <= kChunkLength; text.remove_prefix(1)) chunk += spell(text.front());
        term_output(lineFormat, prefix, chunk);
    }
}

void printCharacters(std::u16string_view text, const DisplaySettings& settings) {
    const bool asksUnformatted = settings.shows(Qualifier::UnformattedText);

    // A text with a header is always shown quoted.
    const bool showsUnformatted = asksUnformatted && !text.starts_with(kWideHeader);
    // The two flags differ only when the unformatted form was asked for and refused because of the
    // header. The quoted form then stands in for it, even if Text is not set.
    if (settings.shows(Qualifier::Text) || asksUnformatted != showsUnformatted) {
        printChunks("                   %s\"%s\"", text, quoted);
    }
    if (showsUnformatted) {
        printChunks("                   [unform]%s\"%s\"", text,
                    [&settings](char16_t character) { return unformatted(character, settings.textOrder); });
    }
}

}  // namespace

template <template <typename Dimension> class Record, typename Layer>
void Lettered<Record, Layer>::printGeometry(const ElementContext& element, const DisplaySettings& settings) const {
    const Record<Plane>& stored = record(element);
    // The height is the later of the two multipliers, so an element that reaches it holds the
    // length as well.
    if (settings.shows(Qualifier::ScaleSize) && element.reaches(stored.multipliers.height)) {
        term_output(kText<"MULT">, lengthMultiplier(element), heightMultiplier(element));
    }
    if (settings.shows(Qualifier::Orientation) && element.reaches(stored.rotation)) {
        absPoint_printRotation(*this, element);
    }
    if (settings.shows(Qualifier::PointData) && element.reaches(stored.origin)) {
        absPoint_printOrigin(*this, element, settings);
    }
}

void Text::print(const ElementContext& element, const DisplaySettings& settings) const {
    Lettered::print(element, settings);
    if (!settings.qualifiers.has(kDataQualifiers)) return;

    if (settings.shows(Qualifier::Parameters) && element.reaches(record(element).font)) {
        const int number = justification(element);
        term_output(kText<"FONTJUST">, font(element), number, msgFac_text(justificationName(number)));
    }
    printGeometry(element, settings);
    if (settings.qualifiers.has({Qualifier::NumberOf, Qualifier::Text, Qualifier::UnformattedText}) &&
        element.reaches(record(element).counts)) {
        printContent(element, settings);
    }
}

void Text::printContent(const ElementContext& element, const DisplaySettings& settings) const {
    const WideText text = decodedText(element);
    if (settings.shows(Qualifier::NumberOf)) {
        // The sizes differ when characters take more than a byte each or the element holds less
        // text than it claims. Four characters out of 10 bytes print both numbers.
        if (text.size() == textByteCount(element)) {
            term_output(kText<"CHARS">, text.size());
        } else {
            term_output(kText<"CHARB">, text.size(), textByteCount(element));
        }
    }
    printCharacters(text, settings);

    if (settings.shows(Qualifier::NumberOf)) term_output(kText<"EDFN">, edfCount(element));
    if (settings.shows(Qualifier::Parameters)) {
        const EnterDataFields fields = element.array<EnterDataField>(edfOffset(element), edfCount(element));
        for (const EnterDataField& field : fields) {
            term_output(kText<"EDF">, field.position, field.length, field.justification);
        }
        // The count printed above is the claimed one, so this line explains why fewer rows follow
        // it.
        if (fields.size() < edfCount(element)) term_output(kText<"EDFOVF">);
    }
}

void TNode::print(const ElementContext& header, const DisplaySettings& settings) const {
    Lettered::print(header, settings);
    // The node number lies before the font in the record, so this one test covers both lines.
    if (settings.shows(Qualifier::Parameters) && header.reaches(record(header).font)) {
        term_output(kTNode<"NODE">, nodeNumber(header));
        term_output(kTNode<"FONTJUST">, font(header), justification(header));
    }
    printGeometry(header, settings);
}

}  // namespace qrx::kez
