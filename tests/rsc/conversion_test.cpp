/*
 * Checks how data definitions turn resources from the native layout into that of a file and back.
 * A definition is a flat list of items, which is compiled into a program; the program then drives
 * a conversion in either direction. The small builders below spell out items in the native layout,
 * and a table of shapes pairs each definition with its bytes in two layouts. Those shapes are
 * converted directly and also sent through files of each format. The remaining tests cover special
 * encodings, the programs themselves, and definitions or counts that have to be refused.
 */
#include "rsc/conversion.h"

#include "rsc/definitions.h"
#include "rsc/library_fixture.h"

namespace qrx::test {
namespace {

using namespace std::string_literals;
using Conversions = RscTest;

// Items in the native layout.
DataDefEntry scalar(DataKind kind, i32 flags = 0) {
    return DataDefEntry::scalar(kind, static_cast<i32>(dataDef_naturalSize(kind)), 0, flags);
}
// The first member carries the alignment of its whole structure, not its own: a char that opens a
// structure with a long starts at a multiple of 4.
DataDefEntry first(DataKind kind, DataKind structClass, i32 flags = 0) {
    return DataDefEntry::scalar(kind, static_cast<i32>(dataDef_naturalSize(structClass)), 0,
                                FIRSTMEM | S_ALIGN(structClass) | flags);
}
DataDefEntry begin(DataKind kind) {
    return DataDefEntry::structBegin(static_cast<i32>(dataDef_naturalSize(kind)), kind);
}
DataDefEntry end(DataKind kind) {
    return DataDefEntry::structEnd(static_cast<i32>(dataDef_naturalSize(kind)), kind, kind);
}
// A count of 0 means that the number of elements is the value just before the array in the data.
// The second number says how many of the following items make up one element, where an inner array
// and its element count as one: begin, count, array with char, end are 4.
DataDefEntry array(i32 count, i32 items = 1) { return DataDefEntry::array(count, items); }

constexpr DataKind kChar = DTYPE_CHAR, kShort = DTYPE_SHORT, kLong = DTYPE_LONG, kDouble = DTYPE_DOUBLE;

// Bytes from pairs of hexadecimal digits, between which blanks may stand.
std::string hex(std::string_view digits) {
    std::string bytes;
    // Two characters are taken at a time, so a blank may not split a pair. After the last pair the
    // search finds nothing, and that result is beyond the size, which ends the loop.
    for (size_t at = digits.find_first_not_of(' '); at < digits.size(); at = digits.find_first_not_of(' ', at + 2)) {
        bytes += static_cast<char>(std::stoi(std::string(digits.substr(at, 2)), nullptr, 16));
    }
    return bytes;
}

// The converted bytes, or the status as a number.
std::string convert(ConversionDirection direction, const DataDef& items, const std::string& source) {
    // A definition that does not compile and data that does not convert both come out as a number,
    // so a test can compare either with one expected string.
    const Result<ConversionProgram> program = dataDef_compile(items);
    if (!program) return std::to_string(program.status());
    const Result<RscBlock> target = dataDef_convert(direction, bytesOfText(source), *program);
    return target ? std::string(target->view().chars()) : std::to_string(target.status());
}

struct Shape {
    const char* declaration;
    DataDef items;
    const char* native;
    const char* mac;  // big-endian, and aligned to 2
};

// In the first shape the native long stands at offset 4, after 2 bytes of padding. The other
// layout aligns it to 2, so it follows the short directly: 0102 0000 03040506 becomes 0201
// 06050403. An array with a count of 0 adds no padding for its element: in the shape with "none",
// x follows the count at once although a double would be aligned to 8.
const Shape kShapes[] = {
    {"{short a; long b;}",
     {begin(kLong), first(kShort, kLong), scalar(kLong), end(kLong)},
     "0102 0000 03040506",
     "0201 06050403"},
    {"{char m[2][3]; long x;}",
     {begin(kLong), array(2), array(3), first(kChar, kLong, ARRAYMEM), scalar(kLong), end(kLong)},
     "010203 040506 0000 07000000",
     "010203 040506 00000007"},
    {"{char s[]; double d;}",
     {begin(kDouble), first(kLong, kDouble), array(0), first(kChar, kDouble, ARRAYMEM), scalar(kDouble), end(kDouble)},
     "03000000 616200 00 000000000000f03f",
     "00000003 616200 00 3ff0000000000000"},
    {"{long a; double v[];}",
     {begin(kDouble), first(kLong, kDouble), scalar(kLong), array(0), scalar(kDouble, ARRAYMEM), end(kDouble)},
     "09000000 01000000 00000000000004c0",
     "00000009 00000001 c004000000000000"},
    {"{short v[][2]; char c;}",
     {begin(kLong), first(kLong, kLong), array(0), array(2), first(kShort, kLong, ARRAYMEM), scalar(kChar), end(kLong)},
     "02000000 01000200 03000400 05 000000",
     "00000002 00010002 00030004 05 00"},
    {"struct {char s[];} [], with an empty one",
     {scalar(kLong), array(0, 4), begin(kLong), first(kLong, kLong, ARRAYMEM), array(0), first(kChar, kLong, ARRAYMEM),
      end(kLong)},
     "03000000 01000000 61000000 00000000 02000000 62630000",
     "00000003 00000001 6100 00000000 00000002 6263"},
    {"{char c; long n; struct {double d;} none[]; long x;}",
     {begin(kDouble), first(kChar, kDouble), scalar(kLong), scalar(kLong), array(0, 3), begin(kDouble),
      first(kDouble, kDouble, ARRAYMEM), end(kDouble), scalar(kLong), end(kDouble)},
     "01000000 02000000 00000000 03000000",
     "0100 00000002 00000000 00000003"},
    {"{char a; struct {char b; long c;} s[2];}, without items for the structures",
     {first(kChar, kLong), array(2, 2), first(kChar, kLong, ARRAYMEM), scalar(kLong, ARRAYMEM)},
     "01000000 02000000 03000000 04000000 05000000",
     "0100 0200 00000003 0400 00000005"},
    {"{char a; struct {char b; long c;} s;}, without items for the structures",
     {first(kChar, kLong), first(kChar, kLong), scalar(kLong)},
     "01000000 02000000 03000000",
     "0100 0200 00000003"},
    {"{short n; n shorts}", {scalar(kShort), array(0), scalar(kShort, ARRAYMEM)}, "0200 01000200", "0002 00010002"},
};

TEST_F(Conversions, ShapesHaveTheirBytesInEachLayout) {
    for (const Shape& shape : kShapes) {
        const DataDef mac = dataDef_bindFormat(shape.items, *dataFmt_propsOf(DataFormatId::Mac));
        // Binding gives the items the byte orders and alignments of the file's side; the native
        // side stays as it is. One bound definition therefore serves both directions.
        EXPECT_EQ(convert(ConversionDirection::Store, mac, hex(shape.native)), hex(shape.mac)) << shape.declaration;
        EXPECT_EQ(convert(ConversionDirection::Load, mac, hex(shape.mac)), hex(shape.native)) << shape.declaration;
    }
}

TEST_F(Conversions, ShapesSurviveAFileOfEveryFormat) {
    const RscFileHandle definitions = create("definitions.rsc");
    // The index of a shape is also its resource type, so each shape has a definition of its own.
    for (u32 type = 0; type < std::size(kShapes); ++type) define(definitions, type, kShapes[type].items);
    for (const DataFormatRow& row : dataFmt_table()) {
        RscFileHandle file = create("a.rsc", row.format.id);
        for (u32 type = 0; type < std::size(kShapes); ++type) put(file, 1, hex(kShapes[type].native), "odd", type);
        close(file);

        // With the definitions file switched off, the reads have to manage with what a.rsc itself
        // holds. It is switched on again below because the next round's writes need it.
        ASSERT_EQ(rsc_setFileEnabled(definitions, false), QRX_SUCCESS);
        file = open("a.rsc");
        for (u32 type = 0; type < std::size(kShapes); ++type) {
            EXPECT_EQ(get(file, 1, "odd", type), hex(kShapes[type].native)) << row.name << kShapes[type].declaration;
        }
        close(file);
        ASSERT_EQ(rsc_setFileEnabled(definitions, true), QRX_SUCCESS);
    }
}

TEST_F(Conversions, Encodings) {
    // An alignment of 1 leaves no padding in the stored form, so 16 native bytes become 12. The
    // stored long has its high half first and each half in little-endian order: 1 is 0000 0100.
    const DataDef items{DataDefEntry::scalar(kLong, 1, ATTR_L_ME, 0), array(0),
                        DataDefEntry::scalar(kDouble, 1, ATTR_D_VD, ARRAYMEM)};
    const std::string native = hex("01000000 00000000 000000000000f03f");
    const std::string stored = hex("00000100 8040000000000000");
    EXPECT_EQ(convert(ConversionDirection::Store, items, native), stored);
    EXPECT_EQ(convert(ConversionDirection::Load, items, stored), native);
}

TEST_F(Conversions, Programs) {
    std::optional<ConversionProgram> merged;
    ASSERT_EQ(dataDef_compileNew(merged, DataDef(3, scalar(kLong))), QRX_SUCCESS);
    // Three equal items in a row become a single step, so the size is 32 bytes plus one step of
    // 20.
    EXPECT_EQ(merged->size(), 32u + 20);
    // The target already holds a program from the call above, and a filled one is refused.
    EXPECT_EQ(dataDef_compileNew(merged, DataDef{scalar(kChar)}), QRXERR_BADARG);

    const ConversionProgram& builtin = dataDef_builtinProgram();
    EXPECT_EQ(builtin.steps.size(), 6u);
    EXPECT_TRUE(builtin.countsFromData);

    std::array<u8, 4> bytes{};
    // The source and the target may not be the same memory, and an empty target is refused with a
    // status of its own.
    EXPECT_EQ(dataDef_convertLoad(bytes, bytes, &builtin, 0).status(), QRXERR_SAMEBUFFER);
    EXPECT_EQ(dataDef_convertLoad({}, bytes, &builtin, 0).status(), QRXERR_NULLBUFFER);
    EXPECT_EQ(dataDef_memSize(bytes, nullptr, kText).status(), QRXERR_DATADEFNOTFOUND);
    define(create("a.rsc"), kText, {DataDefEntry::scalar(kChar, 1, 0, 0), DataDefEntry::scalar(kShort, 1, 0, 0)});
    // With alignment 1 the char and the short take 1 + 2 bytes; the fourth byte of the data is not
    // counted.
    EXPECT_EQ(*dataDef_fileSize(bytes, nullptr, kText), 3u);
}

TEST_F(Conversions, BadDefinitionsAndCounts) {
    // Builds a char inside the given number of structures. Depth 200 is the last that compiles,
    // and 201 has its own status.
    const auto nested = [](size_t depth) {
        DataDef items(depth, begin(kChar));
        items.push_back(scalar(kChar));
        items.insert(items.end(), depth, end(kChar));
        return items;
    };
    constexpr i32 kHuge = 0x7FFFFFFF;
    struct Case {
        const char* what;
        DataDef items;
        std::string source;
        std::string result;
    };
    // The expected result is either the converted bytes or a status. Some cases are about
    // arithmetic: 0x20000000 doubles of 8 bytes are 2^32 bytes, which is 0 in 32 bits, so a
    // wrapped size would seem to fit. Others are about time: two nested arrays of 0x7FFFFFFF
    // rounds that read nothing would never run out of data. Missing padding at the end is no
    // error, and the 5 bytes are filled up with zeros to 8.
    const Case cases[] = {
        {"no items", {}, "a", "-1102"},
        {"an unknown kind is passed over", {{DataKind{9}}, scalar(kChar)}, "a", "a"},
        {"void first", {{DTYPE_VOID}, scalar(kChar)}, "a", "-1107"},
        {"200 structures", nested(200), "a", "a"},
        {"201 structures", nested(201), "a", "-116"},
        {"an end without a beginning", {scalar(kChar), end(kChar)}, "a", "-1100"},
        {"an array without its element", {array(2, 2), scalar(kChar)}, "abcd", "-1100"},
        {"arrays without end", DataDef(100'000, array(1, 1)), "a", "-1100"},
        {"no count before the array", {array(0), scalar(kChar)}, "a", "-1100"},
        {"a double for a count", {scalar(kDouble), array(0), scalar(kChar)}, words({0, 0}), "-1100"},
        {"alignment 0", {DataDefEntry::scalar(kChar, 0, 0, 0)}, "a", "-1100"},
        {"alignment 2^30", {DataDefEntry::scalar(kChar, 1 << 30, 0, 0)}, "a", "-1100"},
        {"byte order 9", {DataDefEntry::scalar(kLong, 4, 9, 0)}, "abcd", "-1100"},
        {"rounds that read nothing", {array(kHuge, 1), array(kHuge, 2), begin(kChar), end(kChar)}, "a", "-1100"},
        {"padding without data",
         {scalar(kChar), array(100, 4), begin(kChar), DataDefEntry::structBegin(1, kDouble), end(kChar),
          DataDefEntry::structEnd(1, kChar, kDouble)},
         "a",
         "-1100"},
        {"a count past the end", {scalar(kLong), array(0), scalar(kChar)}, words({2}) + "a", "-1100"},
        {"a count whose size wraps", {scalar(kLong), array(0), scalar(kDouble)}, words({0x20000000, 0}), "-1100"},
        {"a negative count", {scalar(kLong), array(0), scalar(kChar)}, words({-1}), "-1100"},
        {"missing padding", {begin(kLong), scalar(kLong), scalar(kChar), end(kLong)}, "abcde", "abcde\0\0\0"s},
    };
    for (const Case& bad : cases) {
        EXPECT_EQ(convert(ConversionDirection::Load, bad.items, bad.source), bad.result) << bad.what;
    }
}

TEST_F(Conversions, AFileIsConvertedByItsOwnDefinitionAsItStands) {
    const RscFileHandle file = create("a.rsc", DataFormatId::Sparc);
    // Without a definition for the type there is no way to convert the data, so the add is
    // refused.
    EXPECT_EQ(rsc_add(file, kText, 1, bytesOfText("abcd")), QRXERR_DATADEFNOTFOUND);

    // Each short names its own byte order, which holds whatever the format of the file. Stored,
    // "ab" stays and "cd" is swapped, giving "abdc"; reading swaps it back.
    define(file, kText, {DataDefEntry::scalar(kShort, 2, ATTR_S_LE, 0), DataDefEntry::scalar(kShort, 2, ATTR_S_BE, 0)});
    put(file, 1, "abcd");
    EXPECT_EQ(get(file, 1), "abcd");

    // A new definition takes effect at once, and a void one shows the stored bytes.
    EXPECT_EQ(rsc_delete(file, kDataDefType, static_cast<i32>(kText)), QRX_SUCCESS);
    define(file, kText, {{DTYPE_VOID}});
    EXPECT_EQ(get(file, 1), "abdc");
}

}  // namespace
}  // namespace qrx::test
