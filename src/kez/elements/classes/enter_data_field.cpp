/*
 * Checks the enter-data fields of a text, and builds a corrected list of them. Both jobs rest on
 * ascending positions: fields that are out of order are copied and sorted first, so the caller's
 * list is never changed. After that a comparison of neighbours is enough to find overlaps. Repair
 * corrects each field by itself before it is compared with the last one kept.
 */
#include "kez/elements/classes/enter_data_field.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace qrx::kez {
namespace {

// Positions, lengths and the number of fields are all stored in a byte.
constexpr int kByteMax = std::numeric_limits<u8>::max();

// The value comes from a stored byte and may be anything from -128 to 127, not just one of the
// enumerators.
bool hasKnownJustification(const EnterDataField& field) {
    return field.justification >= FieldJustification::Left && field.justification <= FieldJustification::Right;
}

// Each position is above the one before it, and the first is above 0.
bool areInOrder(EnterDataFields fields) {
    int previous = 0;
    for (const EnterDataField& field : fields) {
        // exchange hands back the old position and puts the current one in its place for the next
        // round.
        if (field.position <= std::exchange(previous, field.position)) return false;
    }
    return true;
}

// Length and justification break ties, so of two fields at one position the shorter comes first,
// and is the one that repair keeps.
void sortFields(std::span<EnterDataField> fields) {
    std::ranges::sort(fields, {}, [](const EnterDataField& field) {
        return std::tuple(field.position, field.length, field.justification);
    });
}

// A field may begin on the last character of the one before it.
bool overlap(const EnterDataField& earlier, const EnterDataField& later) { return later.position < earlier.end(); }

EnterDataField corrected(EnterDataField field, int textLength) {
    if (!hasKnownJustification(field)) {
        field.justification = FieldJustification::Right;
        msgFac_queue(kDgn<"EDFJUST">);
    }
    field.position = std::max<u8>(field.position, 1);

    // Beyond the text, a length with its top bit set is one that was counted down past zero.
    if (const int signedLength = static_cast<i8>(field.length); signedLength < 0 && field.position > textLength) {
        // With a text of 10 characters, position 15 and length 253, the signed length is -3 and
        // the new length 15 - 3 - 10 = 2. A result below 1 becomes 1.
        field.length = static_cast<u8>(std::max(field.position + signedLength - textLength, 1));
        msgFac_queue(kDgn<"EDFOVLP">);
    }
    if (field.length == 0) {
        field.length = 1;
        msgFac_queue(kDgn<"EDFZERO">);
    }
    // Position 250 with length 10 would end at 259. The length becomes 6, so that the end is 255
    // and still fits a byte.
    if (field.end() > kByteMax) field.length = static_cast<u8>(kByteMax + 1 - field.position);
    return field;
}

}  // namespace

int edf_lastEnd(EnterDataFields fields) {
    int last = 0;
    // Looks at every field, as the one that ends last need not be the last in the list. Without
    // fields the result is 0.
    for (const EnterDataField& field : fields) last = std::max(last, field.end());
    return last;
}

VerifyVerdict edf_verify(EnterDataFields fields) {
    VerifyVerdict verdict;
    for (const EnterDataField& field : fields) {
        if (field.length == 0) verdict.report(kDgn<"EDFZERO">);
        if (!hasKnownJustification(field)) verdict.report(kDgn<"EDFJUST">);
    }

    // Declared out here because fields may come to refer to it until the end of the method.
    std::array<EnterDataField, kByteMax> room;
    if (!areInOrder(fields)) {
        verdict.report(kDgn<"EDFSORT">);
        const std::span sorted(room.begin(), std::ranges::copy(fields, room.begin()).out);
        sortFields(sorted);
        fields = sorted;
    }
    if (std::ranges::adjacent_find(fields, overlap) != fields.end()) verdict.report(kDgn<"EDFOVLP">);
    return verdict;
}

VerifyVerdict edf_verifyTextLength(int textLength, int lastEnd, size_t fieldCount) {
    VerifyVerdict verdict;
    if (textLength < lastEnd) verdict.report(kDgn<"EDFLNG">);
    // Each field needs a character of its own. cmp_less compares signed with unsigned by value, so
    // a negative length would count as too short.
    if (std::cmp_less(textLength, fieldCount)) verdict.report(kDgn<"EDFNCHR">);
    return verdict;
}

std::vector<EnterDataField> edf_repaired(EnterDataFields fields, int textLength) {
    std::vector<EnterDataField> sorted(fields.begin(), fields.end());
    if (!areInOrder(sorted)) {
        msgFac_queue(kDgn<"EDFSORT">);
        sortFields(sorted);
    }

    std::vector<EnterDataField> kept;
    for (const EnterDataField& stored : sorted) {
        // Counts the fields kept, so those that were dropped take up no room.
        if (kept.size() == kMaxEnterDataFields) break;
        const EnterDataField field = corrected(stored, textLength);
        if (!kept.empty()) {
            EnterDataField& previous = kept.back();
            // Positions 0 and 1 both end up as 1 after correction, so duplicates have to be looked
            // for here, even after sorting.
            if (field.position <= previous.position) continue;
            if (overlap(previous, field)) {
                // Cuts the earlier field off just before this one: from position 1 with length 8,
                // a field at 5 leaves length 4. The length cannot reach 0, since the positions
                // differ.
                previous.length = static_cast<u8>(field.position - previous.position);
                msgFac_queue(kDgn<"EDFOVLP">);
            }
        }
        kept.push_back(field);
    }
    return kept;
}

}  // namespace qrx::kez
