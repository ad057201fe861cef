// Group data: elements that draw nothing but keep a display header. Their level, and for some their class, tells what
// they hold.
#pragma once

#include "kez/elements/classes/stored_text.h"
#include "kez/elements/dhdr.h"

namespace qrx::kez {

// ---- Records. CellLibraryHeader is in element_format.h ----

using StoredFileName = CountedText<64>;

// Only the long form has the size that the registry gives.
struct PatternRecord {
    static constexpr i16 kLongForm = 1;

    DisplayHeader display;
    il16 format;
    std::array<u8, 28> unused;
};
static_assert(sizeof(PatternRecord) == 66);

struct ColourTableRecord {
    DisplayHeader display;
    std::array<u8, 770> unused;
    StoredFileName file;
};
static_assert(sizeof(ColourTableRecord) == 872);

struct OldColourTableRecord {
    DisplayHeader display;
    ul16 unused1;
    DgnFileSpec rightFile;
    ul16 unused2;
    DgnFileSpec leftFile;
    std::array<u8, 1026> unused3;
};
static_assert(sizeof(OldColourTableRecord) == 1090);

// ---- Texts ----

// clang-format off
inline constexpr auto kGroupFacility = msgFac_texts("Group", 0x931, {
    {"NAME", "GROUP Data"},
    {"FENCE", "file fence DATA"},
    {"PATTERN", "pattern DATA"},
    {"AUTODIM", "auto-dimension DATA"},
    {"COLORTABLE", "color table DATA"},
    {"FONTLIB", "font lib. DATA"},
    {"AUXCOORD", "aux-coord. DATA"},
    {"NAMEDVIEW", "named view DATA"},
    {"PLOT", "plot DATA"},
    {"APPL5", "application 5 DATA"},
    {"APPL6", "application 6 DATA"},
    {"MECHANICAL", "mechanical DATA"},
    {"CELLIBHDR", "cell library header DATA"},
    {"REFFILE", "reference file DATA"},
    {"IGES", "iges DATA"},
    {"WINDOW", "brennick window DATA"},
    {"KAV", "kav DATA"},
    {"FILE", "                 file = %s"},
    {"CTBRIGHT", "                 right-file = %s"},
    {"CTBLEFT", "                 left-file = %s"},
    {"GDCLIBIDX", "                 index file = %s"},
    {"REFFILLNAME", "                 logical name = %s"},
    {"REFFILDESCR", "                 description = %s"},
    {"REFFILATT", "                 attachment = %d"},
    {"REFFILFBOPTS", "                 fbopts = %s"},
    {"REFFILFDOPTS", "                 fdopts = %s"},
    {"REFFILVIEW", "                 View = %d"},
    {"REFFILLVLS", "                   levels = %s"},
    {"REFFILRORG", "                 Reference Origin:"},
    {"REFFILTMX", "                 Transformation:"},
    {"REFFILCNV", "                 Conversion Factor = %.3lf"},
    {"REFFILMORG", "                 Master Origin:"},
    {"REFFILNCLIP", "                 Clip Vertices = %d"},
});
// clang-format on
template <FixedText Keyword>
inline constexpr auto kGroup = kMessageOf<kGroupFacility, Keyword>;

// ---- Layers ----

// Group data and application data.
class DHdrData : public DHdr {
public:
    using DHdr::DHdr;

    // Data has no extent: its range is all zeros, the lowest point of the design plane or the whole of it.
    Range computeRange(const ElementContext& element) const override;

    NestingCheck checkNesting(const ElementContext& element) const override;
    RangeCheck checkRange(const ElementContext& element) const override { return ehdr_checkRangeExact(element); }
    PropertyCheck checkProperties(u16 properties) const override { return checkPropertiesWithoutHole(properties); }
};

// Data that does not belong in a cell library.
class Group : public DHdrData {
public:
    using DHdrData::DHdrData;

    VerifyVerdict verify(const ElementContext& element, const VerifySettings& settings) const override;
    VerifyVerdict quickCheck(const ElementContext& element, const VerifySettings& settings) const override;
};

// ---- Classes ----

class Pattern : public DHdrData {
public:
    using DHdrData::DHdrData;

    u32 dataSize(const ElementContext& element) const override;
    VerifyVerdict checkSizePlausible(const ElementContext& element) const override;
};

class ColourTable : public Group {
public:
    using Group::Group;

    u32 dataSize(const ElementContext& element) const override;
    std::string displayName(const ElementContext& element) const override;
    void print(const ElementContext& element, const DisplaySettings& settings) const override;
    VerifyVerdict verify(const ElementContext& element, const VerifySettings& settings) const override;

private:
    bool isOldForm(const ElementContext& element) const { return dataEnd(element) == sizeof(OldColourTableRecord); }
};

// The data begins with the name of a file.
class FontLibrary : public Group {
public:
    using Group::Group;

    void print(const ElementContext& element, const DisplaySettings& settings) const override;
};

// Auxiliary coordinate systems, which are named by a linkage.
class AuxCoord : public Group {
public:
    using Group::Group;

    bool hasSymbology() const override { return false; }
    std::string displayName(const ElementContext& element) const override;
};

class NamedView : public AuxCoord {
public:
    using AuxCoord::AuxCoord;

    u32 dataSize(const ElementContext& element) const override;
};

// The first element of a cell library.
class CellLibHdr : public DHdrData {
public:
    using DHdrData::DHdrData;

    Range computeRange(const ElementContext&) const override { return {kLowestPoint, kLowestPoint}; }
    void print(const ElementContext& element, const DisplaySettings& settings) const override;
    PropertyCheck checkProperties(u16 properties) const override;

    // Here the complex bit means three dimensions.
    NestingCheck checkNesting(const ElementContext& element) const override { return {.nested = element.isComplex()}; }
};

}  // namespace qrx::kez
