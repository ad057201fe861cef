// Raster images: a header, followed by data elements that each hold a run of pixels.
#pragma once

#include "kez/elements/classes/point_list.h"
#include "kez/elements/complex_header.h"

namespace qrx::kez {

// ---- Records ----

struct RasterStyle {
    // A clear bit has a meaning too: left, upper and vertical for these three, and likewise black
    // and white, opaque and negative for the flags further down.
    static constexpr u16 kRight = 0x0001;
    static constexpr u16 kLower = 0x0002;
    static constexpr u16 kHorizontal = 0x0004;
    // Five bits, 3 to 7, so a format can be at most 31.
    static constexpr u16 kFormatMask = 0x00F8;
    static constexpr int kFormatShift = 3;
    static constexpr u16 kColour = 0x0100;
    static constexpr u16 kTransparent = 0x0200;
    static constexpr u16 kPositive = 0x0400;

    ul16 flags;
    // The background is stored before the foreground, but printStyle shows the foreground first.
    u8 background;
    u8 foreground;
};

// These are the values after the shift, so ByteRunLength, 24, is stored as 0x00C0. A new format
// must fit in the five bits and needs its own case in formatName.
enum class RasterFormat { Bitmap = 1, Byte = 2, BinaryRunLength = 9, ByteRunLength = 24 };

// The vertices of the image's outline follow, if it has one.
struct RasterHeaderRecord {
    // The style comes after a longer header here than in RasterRecord, so it lies at a different
    // offset in the two records.
    LongComplexHeader complex;
    RasterStyle style;
    ul16 extentX;
    ul16 extentY;
    std::array<u8, 4> unused;
    DgnDouble resolution;
    DgnDouble scale;
    // Room for three coordinates is kept in 2D files as well; there only x and y are printed.
    DgnPoint3d origin;
    // Zero means that the image has no outline. This must stay the last field, since the vertices
    // begin directly behind it.
    ul16 vertexCount;
};
// The size is also the offset at which outlineOf looks for vertices, so a field added here would
// shift every vertex read as well as change the size.
static_assert(sizeof(RasterHeaderRecord) == 82);

// The pixels follow.
struct RasterRecord {
    DisplayHeader display;
    // Each run carries a style of its own, which is printed from here and not looked up in the
    // header.
    RasterStyle style;
    ul16 offsetX;
    ul16 offsetY;
    // This is only shown; Raster does not work out a data size from it.
    ul16 pixelCount;
};
// Guards the layout against padding or a changed field, as the record is laid directly over the
// element's bytes.
static_assert(sizeof(RasterRecord) == 46);

// ---- Texts ----

// clang-format off
inline constexpr auto kRasHdrFacility = msgFac_texts("RasHdr", 0x983, {
    {"NAME", "RASTER Header"},
    {"JUST", "                 Justification = %s, %s, %s"},
    {"JSTRIGHT", "right"},
    {"JSTLEFT", "left"},
    {"JSTLOWER", "lower"},
    {"JSTUPPER", "upper"},
    {"JSTHORIZ", "horizontal"},
    {"JSTVERT", "vertical"},
    {"FORMAT", "                 Format = %s"},
    {"FMTBMP", "bitmap"},
    {"FMTBYTE", "byte"},
    {"FMTBRLE", "binary rle"},
    {"FMTRLE", "byte rle"},
    {"FLAGS", "                 Flags = %s, %s, %s"},
    {"FLGCOLOR", "color"},
    {"FLGBW", "b/w"},
    {"FLGTRANSP", "transparent"},
    {"FLGOPAQUE", "opaque"},
    {"FLGPOS", "positive"},
    {"FLGNEG", "negative"},
    {"EXTS", "                 Extents: x = %d, y = %d"},
    {"RES", "                 Resolution = %.3lf"},
    {"SCALE", "                 Scale = %.3lf"},
});
inline constexpr auto kRasterFacility = msgFac_texts("Raster", 0x984, {
    {"NAME", "Raster DATA"},
    {"COLORS", "                 Color: fore = %d, back = %d"},
    {"OFFSETS", "                 Offsets: x = %d, y = %d"},
    {"NUMBEROF", "                 Pixels = %d"},
});
inline constexpr auto kRasHdrBFacility = msgFac_texts("RasHdrB", 0x986, {{"NAME", "Binary RASTER Header"}});
// clang-format on
template <FixedText Keyword>
inline constexpr auto kRasHdr = kMessageOf<kRasHdrFacility, Keyword>;
template <FixedText Keyword>
inline constexpr auto kRaster = kMessageOf<kRasterFacility, Keyword>;

// ---- Classes ----

class RasHdr : public CGrpLong {
public:
    using CGrpLong::CGrpLong;

    // The offset is the same in 2D and 3D files because the record has a single layout.
    // RasHdr::print passes the object itself to absPoint_printOrigin, which finds the origin
    // through this method.
    std::optional<size_t> originData(const ElementContext&) const override {
        return offsetof(RasterHeaderRecord, origin);
    }
    // The type is the only limit that this class sets on its components, as acceptsComponent
    // agrees to whatever it is given.
    TypeSet componentTypes() const override { return bitVec_of<kTypeCount>({kRasterType}); }
    bool acceptsComponent(const ElementContext&, const ElementContext&) const override { return true; }

    u32 dataSize(const ElementContext& header) const override;
    void print(const ElementContext& header, const DisplaySettings& settings) const override;
    VerifyVerdict verify(const ElementContext& header, const VerifySettings& settings) const override;
};

// Unlike RasHdr it accepts no component, and it leaves size, printing and checks to the base.
class RasHdrB : public CGrpLong {
public:
    using CGrpLong::CGrpLong;

    bool acceptsComponent(const ElementContext&, const ElementContext&) const override { return false; }
};

// Only printing is special here; the other behaviour is inherited from GElem.
class Raster : public GElem {
public:
    using GElem::GElem;

    void print(const ElementContext& element, const DisplaySettings& settings) const override;
};

}  // namespace qrx::kez
