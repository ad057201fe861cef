// Enter-data fields: the parts of a text that a user fills in. A text element lists them behind its characters, in
// order and without overlap.
#pragma once

#include <span>
#include <vector>

#include "kez/elements/verdict.h"

namespace qrx::kez {

enum class FieldJustification : i8 { Left = -1, Centre = 0, Right = 1 };

struct EnterDataField {
    u8 position;  // of the first character, from 1
    u8 length;
    FieldJustification justification;

    // The position of the last character.
    constexpr int end() const { return position + length - 1; }

    bool operator==(const EnterDataField&) const = default;
};
static_assert(sizeof(EnterDataField) == 3);

using EnterDataFields = std::span<const EnterDataField>;

inline constexpr size_t kMaxEnterDataFields = 20;

// How many characters a text needs to hold all of the fields.
int edf_lastEnd(EnterDataFields fields);

// Checks the fields themselves and among each other. They are at most as many as a byte can count.
VerifyVerdict edf_verify(EnterDataFields fields);

// Checks a text of so many characters against the number of its fields, and against the last end among them.
VerifyVerdict edf_verifyTextLength(int textLength, int lastEnd, size_t fieldCount);

// The fields sorted and corrected, without those that cannot be kept. Queues a message for each correction.
std::vector<EnterDataField> edf_repaired(EnterDataFields fields, int textLength);

}  // namespace qrx::kez
