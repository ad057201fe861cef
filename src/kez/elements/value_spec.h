// A typed value at a word of an element, as the user gives it to search for or to store.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "tools/bytes.h"

namespace qrx::kez {

// How much of the element an integer takes. Swap is a long with its high word first, Long a little-endian one.
enum class ValuePart { Word = 0, High = 1, Low = 2, Swap = 3, Long = 4 };

enum class ValueKind { Integer = 0, Floating = 1, Text = 2, Rad50 = 3 };

struct ValueSpec {
    ValuePart part = ValuePart::Word;
    u32 firstWord = 0;  // counted from 1
    u32 lastWord = 0;   // accepted, without effect
    ValueKind kind = ValueKind::Integer;

    // The value, by its kind.
    i32 integer = 0;
    double floating = 0;
    std::string text;
    std::vector<u16> rad50;
};

// True when the region holds the value at its word. A plain text is never found.
bool dgnWord_testValue(std::span<const u8> region, const ValueSpec& spec);

enum class StoreResult { Stored, Outside, NothingToStore };

// Stores the whole value or nothing. A plain text is nothing to store.
StoreResult dgnWord_storeValue(std::span<u8> region, const ValueSpec& spec);

}  // namespace qrx::kez
