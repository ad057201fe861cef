// The host's character set. It says which bytes may stand at which position of a character, so that the language
// tools never split a double-byte character, and sorts characters into classes. A default CharSet is single-byte.
// The string functions that build on it are in mbcs_text.h.
#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/bytes.h"
#include "tools/result.h"

namespace qrx {

constexpr u32 kCharSetType = fourCC("rtCf");
constexpr i32 kCharSetId = -1;

// The start of the character-set resource. One range set for each byte position follows, then, if bytes remain, the
// classes. A range set is a count and that many pairs {low, high}.
struct CharSetResource {
    ul32 unused0;
    ul32 multiByte;  // 0: single-byte, whatever follows
    ul32 unused1[4];
    ul32 shiftJis;
    ul32 positionCount;  // bytes of the longest character
};
static_assert(sizeof(CharSetResource) == 32);

struct CharRange {
    u32 low;
    u32 high;  // inclusive
};

struct CharClass {
    std::string members;
    std::vector<CharRange> ranges;
    std::vector<CharRange> exceptions;  // to the ranges, not to the members
};

// The classes, in the order in which the resource holds them.
enum class CharClassId { Blank, Tab, Control, Digit, HexDigit, Lower, Upper, Punctuation, Caseless, LineBreak };
constexpr size_t kCharClassCount = 10;

struct CharSet {
    std::vector<std::bitset<256>> positions;  // the bytes that are valid at each position; empty when single-byte
    std::array<CharClass, kCharClassCount> classes;
    bool shiftJis = false;  // pairs become JIS when they are made 16-bit codes

    bool isMultiByte() const { return positions.size() > 1; }
};

// The character set of the host's main resource file; none when there is no such resource or it is damaged.
std::optional<CharSet> mbcs_init();

// A copy of the resource, from "quorvant.rsc" in the directory that QV names or, without QV, on the resource path.
// Empty when the file lacks it; fails when no file can be opened.
Result<std::vector<u8>> mbcs_loadCharSetResource();

// The tables of a resource; none when it ends too early.
std::optional<CharSet> mbcs_buildTables(ByteView resource);

// Makes the set single-byte again.
void mbcs_free(CharSet& set);

// Whether `byte` may stand at `position` of a multi-byte character. A byte that is valid at 0 is a lead byte.
inline bool mbcs_isCharByte(const CharSet& set, u8 byte, size_t position) {
    return position < set.positions.size() && set.positions[position][byte];
}

// The bytes of the character that `text` begins with; 0 for an empty text.
size_t mbcs_charLength(const CharSet& set, std::string_view text);

// Whether `text` begins with a complete character.
bool mbcs_isValidChar(const CharSet& set, std::string_view text);

// Completes a character typed at the keyboard with the next nonzero byte of standard input. None when `byte` is no
// lead byte or the input ends.
std::optional<std::string> mbcs_readSecondByte(const CharSet& set, u8 byte);

bool mbcs_inClass(const CharSet& set, CharClassId id, u32 code);

bool mbcs_isAlpha(const CharSet& set, u32 code);
bool mbcs_isDigit(const CharSet& set, u32 code);
bool mbcs_isAlnum(const CharSet& set, u32 code);
bool mbcs_isControl(const CharSet& set, u32 code);
bool mbcs_isPunct(const CharSet& set, u32 code);
bool mbcs_isGraph(const CharSet& set, u32 code);
bool mbcs_isLower(const CharSet& set, u32 code);
bool mbcs_isPrint(const CharSet& set, u32 code);
bool mbcs_isSpace(const CharSet& set, u32 code);
bool mbcs_isUpper(const CharSet& set, u32 code);
bool mbcs_isHexDigit(const CharSet& set, u32 code);

}  // namespace qrx
