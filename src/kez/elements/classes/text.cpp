// Reading, checking and changing texts and text nodes. text_print.cpp shows them.
#include "kez/elements/classes/text.h"

#include <limits>

#include "kez/elements/design_file.h"
#include "kez/elements/linkage.h"
#include "kez/support/wildcard.h"

namespace qrx::kez {
namespace {

// Follows the width of the stored count, as a longer text could not have its length recorded.
constexpr int kMaxTextBytes = std::numeric_limits<decltype(TextCounts::bytes)>::max();

// Texts have a use for the other two reserved bits.
constexpr u16 kReservedInText = 0x0030;

// The size that the counts claim: record, text and enter-data fields, rounded up to whole words.
// Nothing here tests whether the element has that much.
constexpr u32 text_dataSize(u32 recordSize, const TextCounts& counts) {
    return roundUp(recordSize + counts.bytes + counts.fields * u32{sizeof(EnterDataField)}, kWordSize);
}

bool isInTextNode(const ElementContext& element) {
    // The nesting test must come first, because the header pointer is followed without a test of
    // its own.
    return element.isNested() && element.enclosingHeader()->type == kTextNodeType;
}

}  // namespace

// ---- The content of a text ----

const TextCounts& Text::counts(const ElementContext& element) {
    return element.is3d() ? element.as<TextRecord<Space>>().counts : element.as<TextRecord<Plane>>().counts;
}

std::span<const u8> Text::textBytesPresent(const ElementContext& element) const {
    // The text ends where the fields should begin or where the data ends, whichever is earlier, so
    // too high a count doesn't take in linkages.
    return element.bytes(fixedDataSize(element), std::min(edfOffset(element), dataEnd(element)));
}

EnterDataFields Text::edfsPresent(const ElementContext& element) const {
    const EnterDataFields room =
        ByteView(element.bytes(edfOffset(element), dataEnd(element))).records<EnterDataField>();
    // With five fields claimed and room for two, the result is two.
    return room.first(std::min<size_t>(room.size(), edfCount(element)));
}

int Text::textLength(const ElementContext& element) const {
    return static_cast<int>(wideText_decodedLength(textBytesPresent(element)));
}

u32 Text::dataSize(const ElementContext& element) const {
    // This end comes from the counts, while dataEnd is found apart from them. Repair relies on
    // comparing the two.
    return text_dataSize(fixedDataSize(element), counts(element));
}

bool Text::replaceText(ElementContext& element, WideText text) const {
    const EnterDataFields fields = edfsPresent(element);
    const auto needed = static_cast<size_t>(std::min(edf_lastEnd(fields), kMaxTextBytes));
    // Blanks fill the text up to the end of the last field, so that no field points past it. "AB"
    // with a field that ends at 5 gets three blanks.
    if (text.size() < needed) text.resize(needed, u' ');
    return setContent(element, wideText_encode(text), fields);
}

// Whatever follows the data that the element holds now, its linkages above all, follows the new data too.
bool Text::setContent(ElementContext& element, ByteView text, EnterDataFields fields) const {
    // Rewriting an element that is only partly held would lose its tail, so such an element is
    // refused before anything changes.
    const bool isHeldWhole = element.bytes().size() == element.size();
    if (text.size() > kMaxTextBytes || !isHeldWhole) return false;
    const u32 recordSize = fixedDataSize(element);
    // Normally the end of the data. If the counts claim less, their end is taken and the bytes
    // beyond are carried over; if they claim more, dataEnd keeps linkages from being taken for
    // text. The upper bound is never below recordSize, as clamp requires.
    const u32 oldEnd = std::clamp(dataEnd(element), recordSize, dataSize(element));

    // The new content is built apart from the element, because text and fields may be views into
    // its present data.
    ByteBuffer content;
    content.appendBytes(element.bytes(0, recordSize));
    content.resize(recordSize);
    content.put(element.offsetOf(counts(element)),
                TextCounts{static_cast<u8>(text.size()), static_cast<u8>(fields.size())});
    content.appendBytes(text);
    content.appendBytes(bytesOfAll(fields));
    content.padTo(kWordSize);

    // Must be worked out before the old tail is appended, while content still ends with the new
    // data. Any bytes between oldEnd and the linkages move along: with oldEnd 60, dataEnd 64 and
    // 70 bytes of new content, the linkages start at 74.
    const size_t linkages =
        content.size() + (attributeIndex(element) == 0 ? 0 : std::max(dataEnd(element), oldEnd) - oldEnd);
    content.put(offsetof(DisplayHeader, attributeIndex),
                ul16(static_cast<u16>((linkages - kAttributeIndexBase) / kWordSize)));
    content.appendBytes(element.bytes(oldEnd, element.size()));

    // A changed size needs a replacement of the element; an equal one is overwritten in place.
    if (content.size() != element.size()) return replace(element, content.view()).ok();
    std::ranges::copy(content.view(), element.writableBytes(0, content.size()).begin());
    return write(element).ok();
}

// ---- Searching and changing ----

bool Text::match(const ElementContext& element, const SearchCriteria& criteria) const {
    if (!Lettered::match(element, criteria)) return false;
    if (!criteria.asks(Criterion::Characters)) return true;
    const LetterCase letterCase = criteria.asks(Criterion::CaseSensitive) ? LetterCase::Exact : LetterCase::Ignored;
    // The wildcard match returns 0 for success.
    return scan_matchWild(decodedText(element), criteria.characters, letterCase) == 0;
}

bool Text::modify(ElementContext& element, const Modification& change) const {
    return change.field == ModifyField::Characters ? replaceText(element, change.characters)
                                                   : Lettered::modify(element, change);
}

// ---- Checking and repairing ----

PropertyCheck Text::checkProperties(u16 properties) const {
    // Lettered sees just these two bits, and its answer is cut down to them too, so it can't ask
    // to clear a bit that texts use.
    PropertyCheck check = Lettered::checkProperties(properties & kReservedInText);
    check.clear &= kReservedInText;
    return check;
}

VerifyVerdict Text::verify(const ElementContext& element, const VerifySettings& settings) const {
    VerifyVerdict verdict = Lettered::verify(element, settings);
    if (verdict.ignored() || dataEnd(element) < sizeof(TextRecord<Plane>)) return verdict;

    // An empty text is accepted inside a text node.
    if (textLength(element) == 0 && !isInTextNode(element)) verdict.report(kDgn<"TXTZERO">);
    // The fields are stored after the text, so with an overflowing count they can't be located
    // reliably and their checks are left out.
    if (overflows(element)) {
        verdict.report(kDgn<"TXTOVF">);
    } else {
        verdict.raise(verifyFields(element));
    }
    return verdict;
}

VerifyVerdict Text::verifyFields(const ElementContext& element) const {
    VerifyVerdict verdict;
    const u32 claimed = edfCount(element);
    if (claimed > kMaxEnterDataFields) verdict.report(kDgn<"EDFMAX">, claimed);

    const EnterDataFields fields = edfsPresent(element);
    if (fields.empty()) return verdict;
    if (fields.size() < claimed) verdict.report(kDgn<"EDFOVF">);
    verdict.raise(edf_verify(fields));
    verdict.raise(edf_verifyTextLength(textLength(element), edf_lastEnd(fields), fields.size()));
    return verdict;
}

// The counts or the index to attributes are wrong. It is the counts when the index leads to whole linkages, as the
// element's flag promises, and they do not.
bool Text::countsRunIntoLinkages(const ElementContext& element) const {
    const u32 claimedEnd = dataSize(element);
    const u32 end = dataEnd(element);
    // Say the index ends the data at 80 and the counts claim 90. If whole linkages start at 80 but
    // not at 90, the counts are at fault.
    return end >= fixedDataSize(element) && end < claimedEnd && testProperties(element, property::kAttributes) &&
           linkage_areWhole(attributes(element)) && !linkage_areWhole(element.bytes(claimedEnd, element.size()));
}

// Makes the counts those of what the data holds.
bool Text::cutToContent(ElementContext& element) const {
    // Chosen before the repair, which removes the overflow that this test looks for.
    const CondValue problem = overflows(element) ? kDgn<"TXTOVF"> : kDgn<"EDFOVF">;
    // Putting back the element's own text makes setContent record the sizes of what is really
    // present.
    return ehdr_repaired(replaceText(element, decodedText(element)), problem);
}

bool Text::fix(ElementContext& element, const RepairActions& actions) const {
    // This comes first, or the index would be made to follow the counts, and the linkages would become text.
    bool changed = countsRunIntoLinkages(element) && cutToContent(element);
    changed |= Lettered::fix(element, actions);
    if (element.size() < sizeof(TextRecord<Plane>)) return changed;

    // An overflow is cut first, since the fields are found by way of the text count.
    changed |= overflows(element) ? cutToContent(element) : fixFields(element);
    return changed;
}

bool Text::fixFields(ElementContext& element) const {
    const EnterDataFields stored = edfsPresent(element);
    // The count and length are taken now because stored is a view into the element, which
    // setContent may replace.
    const size_t storedCount = stored.size();
    const int length = textLength(element);
    const std::vector<EnterDataField> kept = edf_repaired(stored, length);

    bool changed = !std::ranges::equal(kept, stored) && setContent(element, textBytesPresent(element), kept);
    if (!edf_verifyTextLength(length, edf_lastEnd(kept), storedCount).good()) {
        // Reads the fields afresh and pads the text to reach the last of them.
        changed |= replaceText(element, decodedText(element));
    }
    return changed;
}

// ---- Text nodes ----

bool TNode::isBeyondCounter(const ElementContext& header) {
    // The counter itself is already too high for a node: with a counter of 12, node 11 passes and
    // node 12 doesn't.
    return header.holds(record(header)) && nodeNumber(header) >= header.fileHeader().canode;
}

VerifyVerdict TNode::verify(const ElementContext& header, const VerifySettings& settings) const {
    VerifyVerdict verdict = Lettered::verify(header, settings);
    if (!verdict.ignored() && isBeyondCounter(header)) {
        verdict.report(kDgn<"NODEHIGH">, nodeNumber(header), header.fileHeader().canode);
    }
    return verdict;
}

bool TNode::fix(ElementContext& header, const RepairActions& actions) const {
    bool changed = Lettered::fix(header, actions);
    if (actions.assigns(RepairKeyword::Nodehigh) && isBeyondCounter(header)) {
        // Both numbers are read before the counter is raised, so that the message can show its old
        // value.
        const u32 number = nodeNumber(header);
        const u32 counter = header.fileHeader().canode;
        changed |= ehdr_repaired(designFile_raiseCounter(header.file(), &FileHeaderValues::canode, number),
                                 kDgn<"NODEHIGH">, number, counter);
    }
    return changed;
}

}  // namespace qrx::kez
