// The records that all elements of a design file share, and the file's own header.
//
// Elements follow one another without a gap, from byte 0 up to the end-of-design marker. Each is its two first words
// and as many more as the second says. Its data may be followed by attribute linkages (linkage.h). A complex element is
// a header followed by its components.
#pragma once

#include <array>
#include <cstddef>

#include "kez/elements/dgn_word.h"

namespace qrx::kez {

// Stands where the first word of the next element would.
inline constexpr u16 kEndOfDesignWord = 0xFFFF;

inline constexpr u32 kMaxElementSize = 1536;
inline constexpr u32 kMinWordsToFollow = 16;
inline constexpr u32 kMaxWordsToFollow = 766;

// The most that the editor lets a length word, or a 16-bit words-in-description, stand for.
inline constexpr u32 kMaxCountedSize = 131070;

inline constexpr size_t kTypeCount = 128;
inline constexpr size_t kLevelCount = 64;
inline constexpr size_t kClassCount = 16;
inline constexpr size_t kStyleCount = 8;
inline constexpr size_t kWeightCount = 32;
inline constexpr size_t kColourCount = 256;

// Classes beyond this one have no meaning.
inline constexpr int kLastKnownClass = 6;

enum ElementType : int {
    kEndOfDesignType = -1,
    kInvalidType = 0,
    kLibraryCellType = 1,
    kCellType = 2,
    kLineType = 3,
    kLineStringType = 4,
    kGroupDataType = 5,
    kShapeType = 6,
    kTextNodeType = 7,
    kDigitizerType = 8,
    kDesignHeaderType = 9,
    kLevelSymbologyType = 10,
    kCurveType = 11,
    kComplexChainType = 12,
    kConicType = 13,
    kComplexShapeType = 14,
    kEllipseType = 15,
    kArcType = 16,
    kTextType = 17,
    kSurfaceType = 18,
    kSolidType = 19,
    kSubfigureType = 20,
    kPoleType = 21,
    kPointStringType = 22,
    kConeType = 23,
    kBsplineSurfaceType = 24,
    kBoundaryType = 25,
    kKnotType = 26,
    kBsplineCurveType = 27,
    kWeightType = 28,
    kDimensionType = 33,
    kSharedCellDefinitionType = 34,
    kSharedCellType = 35,
    kMultiLineType = 36,
    kTagDataType = 37,
    kTextArrayType = 58,
    kTextStackType = 59,
    kApplicationDataType = 66,
    kRasterHeaderType = 87,
    kRasterType = 88,
    kBinaryRasterHeaderType = 90,
    kUserType = 126,
    kDiagnosticType = 127,
};

// ---- Every element ----

struct ElementPrefix {
    static constexpr u16 kLevelMask = 0x003F;
    static constexpr u16 kReservedBit = 0x0040;
    static constexpr u16 kComplexBit = 0x0080;  // a component; in the file's header: three dimensions
    static constexpr u16 kTypeMask = 0x7F00;
    static constexpr int kTypeShift = 8;
    static constexpr u16 kDeletedBit = 0x8000;

    ul16 identity;
    ul16 wordsToFollow;
};

// A deleted element of type 127 on level 0, which the editor puts in the place of a stray marker.
inline constexpr u16 kDiagnosticWord = 0xFF00;

constexpr u32 element_sizeOf(u32 wordsToFollow) { return wordsToFollow * kWordSize + sizeof(ElementPrefix); }
constexpr u32 element_wordsToFollow(u32 size) { return (size - u32{sizeof(ElementPrefix)}) / kWordSize; }

// The marker has no second word.
constexpr u32 element_size(const ElementPrefix& prefix) {
    return prefix.identity == kEndOfDesignWord ? kWordSize : element_sizeOf(prefix.wordsToFollow);
}

struct ElementHeader {
    ElementPrefix prefix;
    DgnRange range;
};
static_assert(sizeof(ElementHeader) == 28);

// ---- Elements with a display header ----

// The bits of the properties word above its class.
namespace property {
inline constexpr u16 kFirstReserved = 0x0010;
inline constexpr u16 kReserved = 0x00F0;
inline constexpr u16 kLocked = 0x0100;
inline constexpr u16 kNew = 0x0200;
inline constexpr u16 kModified = 0x0400;
inline constexpr u16 kAttributes = 0x0800;
inline constexpr u16 kViewIndependent = 0x1000;
inline constexpr u16 kNonPlanar = 0x2000;
inline constexpr u16 kNonSnappable = 0x4000;
inline constexpr u16 kHole = 0x8000;  // for a cell: orphan; for a line: infinite; for a point string: disjoint
inline constexpr u16 kAll = 0xFFF0;
}  // namespace property

struct Symbology {
    static constexpr u8 kStyleMask = 0x07;
    static constexpr int kWeightShift = 3;

    u8 styleAndWeight;
    u8 colour;

    constexpr int style() const { return styleAndWeight & kStyleMask; }
    constexpr int weight() const { return styleAndWeight >> kWeightShift; }
};

struct Appearance {
    static constexpr u16 kClassMask = 0x000F;

    ul16 classAndProperties;
    Symbology symbology;
};

struct DisplayHeader {
    ElementHeader header;
    ul16 graphicGroup;
    ul16 attributeIndex;  // words from the end of this field to the first linkage; 0 for none
    Appearance appearance;
};
static_assert(sizeof(DisplayHeader) == 36);

inline constexpr u32 kAttributeIndexBase = offsetof(DisplayHeader, appearance);

// ---- Complex headers. Words in description count from the end of their own field to the end of the components ----

struct ComplexHeader {
    DisplayHeader display;
    ul16 wordsInDescription;
};
static_assert(sizeof(ComplexHeader) == 38);

struct LongComplexHeader {
    DisplayHeader display;
    DgnLong wordsInDescription;
};
static_assert(sizeof(LongComplexHeader) == 40);

struct CountedComplexHeader {
    ComplexHeader complex;
    ul16 elementCount;
};
static_assert(sizeof(CountedComplexHeader) == 40);

// A shorter counted header is filled up with a linkage.
inline constexpr u32 kMinComplexHeaderSize = 48;

// ---- The first element ----

// The design file or cell library header, by which the file opens.
inline constexpr u32 kFileHeaderNumber = 1;
inline constexpr int kFileHeaderLevel = 8;

struct CellLibraryHeader {
    DisplayHeader display;
    DgnFileSpec indexFile;
    ul16 unused;
};
static_assert(sizeof(CellLibraryHeader) == element_sizeOf(23));

struct DesignFileHeader {
    ElementHeader header;
    ul16 controlFlags;
    DgnDouble unitRoundoff;
    DgnLong unitsPerGrid;
    il16 gridReference;
    std::array<u8, 1064> views;
    DgnLong masterUnits;
    DgnLong subUnitsPerMaster;
    DgnLong unitsPerSubUnit;
    std::array<char, 2> masterUnitName;
    std::array<char, 2> subUnitName;
    DgnDouble activeAngle;
    DgnDouble angleRoundoff;
    DgnDoublePoint3d activeScale;
    DgnDouble scaleRoundoff;
    std::array<DgnLong, 2> characterSize;
    DgnLong nodeSpacing;
    u8 nodeLineLength;
    u8 nodeJustification;
    u8 activeFont;
    u8 unused1;
    ul16 grafic;  // the next free graphic group
    std::array<u8, 16> unused2;
    u8 activeLevel;
    std::array<u8, 3> unused3;
    Appearance activeAppearance;
    ul16 fbfdcnFlags;
    std::array<u8, 24> unused4;
    DgnDoublePoint3d globalOrigin;
    DgnFileSpec cellLibrary;
    std::array<u8, 6> unused5;
    ul16 graphicGroupBase;
    ul16 nodeNumberBase;
    ul16 canode;  // the next free text node number
    DgnFileSpec parentFile;
    std::array<u8, 4> unused6;
    DgnFileSpec userCommandIndex;
    std::array<u8, 34> unused7;
    DgnFileSpec databaseFile;
    std::array<u8, 170> unused8;
    ul16 cntrl1Flags;
    ul16 unused9;
};
static_assert(sizeof(DesignFileHeader) == element_sizeOf(766));
static_assert(offsetof(DesignFileHeader, masterUnits) == 1108 && offsetof(DesignFileHeader, grafic) == 1188);
static_assert(offsetof(DesignFileHeader, activeLevel) == 1206 && offsetof(DesignFileHeader, fbfdcnFlags) == 1214);
static_assert(offsetof(DesignFileHeader, globalOrigin) == 1240 && offsetof(DesignFileHeader, canode) == 1286);
static_assert(offsetof(DesignFileHeader, userCommandIndex) == 1304 && offsetof(DesignFileHeader, databaseFile) == 1350);

// What opening a file makes of its first element. An active element of the header level opens a design file or, of
// the group data type, a cell library; its complex bit gives the file three dimensions. A header of the wrong length
// is reported, and opens the file even so.
struct FileOpening {
    bool opens = false;
    bool isCellLibrary = false;
    bool is3d = false;
    bool hasItsLength = false;
};

constexpr FileOpening element_fileOpening(const ElementPrefix& first) {
    const u16 identity = first.identity;
    const int type = (identity & ElementPrefix::kTypeMask) >> ElementPrefix::kTypeShift;
    const bool isLibrary = type == kGroupDataType;
    if ((identity & ElementPrefix::kDeletedBit) != 0 || (identity & ElementPrefix::kLevelMask) != kFileHeaderLevel ||
        (type != kDesignHeaderType && !isLibrary)) {
        return {};
    }
    const u32 length = isLibrary ? sizeof(CellLibraryHeader) : sizeof(DesignFileHeader);
    return {.opens = true,
            .isCellLibrary = isLibrary,
            .is3d = (identity & ElementPrefix::kComplexBit) != 0,
            .hasItsLength = element_size(first) == length};
}

// Whether the first element, so changed, still opens the file as the same kind of file of the same dimension, and is
// as long as a header must be when it was before. A first element that opens no file may become anything.
constexpr bool element_keepsOpening(const ElementPrefix& before, const ElementPrefix& after) {
    const FileOpening was = element_fileOpening(before);
    const FileOpening is = element_fileOpening(after);
    return !was.opens || (is.opens && is.isCellLibrary == was.isCellLibrary && is.is3d == was.is3d &&
                          (is.hasItsLength || !was.hasItsLength));
}

// ---- Places are reported in blocks and words, both counted from 1 ----

inline constexpr u32 kBlockSize = 512;

constexpr u32 element_blockAt(u32 offset) { return offset / kBlockSize + 1; }
constexpr u32 element_wordAt(u32 offset) { return offset % kBlockSize / kWordSize + 1; }

}  // namespace qrx::kez
