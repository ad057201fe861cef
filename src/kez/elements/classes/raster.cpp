/*
 * Prints and checks raster headers and the pixel runs that belong to them. Both kinds of element
 * carry the same style word and share one routine to show it. The header's outline is described as
 * a point list that starts right after the fixed record, and that description drives its size, its
 * printing and its vertex check. Each printed group needs both its qualifier and enough data in
 * the element.
 */
#include "kez/elements/classes/raster.h"

#include "kez/elements/classes/placement.h"
#include "kez/elements/classes/vertex_list.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

// Applies only to an image that has an outline; a count of 0 is accepted.
constexpr u32 kMinOutlineVertices = 4;

// The count comes from the record itself, so the list may claim more points than the element
// holds.
PointList outlineOf(const ElementContext& header) {
    return {sizeof(RasterHeaderRecord), header.as<RasterHeaderRecord>().vertexCount, header.axisCount()};
}

std::string formatName(RasterFormat format) {
    switch (format) {
    case RasterFormat::Bitmap: return msgFac_format(kRasHdr<"FMTBMP">);
    case RasterFormat::Byte: return msgFac_format(kRasHdr<"FMTBYTE">);
    case RasterFormat::BinaryRunLength: return msgFac_format(kRasHdr<"FMTBRLE">);
    case RasterFormat::ByteRunLength: return msgFac_format(kRasHdr<"FMTRLE">);
    }
    // Reached for a value outside the enumeration, which is possible because the format comes
    // straight from the file: 3 is shown as "3".
    return text_format("%d", format);
}

// For flags of 0x0112 this shows left, lower, vertical; then byte; then color, opaque, negative.
void printStyle(const RasterStyle& style) {
    const auto word = [&style](u16 bit, CondValue whenSet, CondValue whenClear) {
        return msgFac_text((style.flags & bit) != 0 ? whenSet : whenClear);
    };
    // The mask leaves the format in place and the shift brings it down: 0x0112 gives 0x0010, then
    // 2, which is Byte.
    const RasterFormat format{(style.flags & RasterStyle::kFormatMask) >> RasterStyle::kFormatShift};

    term_output(kRasHdr<"JUST">, word(RasterStyle::kRight, kRasHdr<"JSTRIGHT">, kRasHdr<"JSTLEFT">),
                word(RasterStyle::kLower, kRasHdr<"JSTLOWER">, kRasHdr<"JSTUPPER">),
                word(RasterStyle::kHorizontal, kRasHdr<"JSTHORIZ">, kRasHdr<"JSTVERT">));
    term_output(kRasHdr<"FORMAT">, formatName(format));
    term_output(kRasHdr<"FLAGS">, word(RasterStyle::kColour, kRasHdr<"FLGCOLOR">, kRasHdr<"FLGBW">),
                word(RasterStyle::kTransparent, kRasHdr<"FLGTRANSP">, kRasHdr<"FLGOPAQUE">),
                word(RasterStyle::kPositive, kRasHdr<"FLGPOS">, kRasHdr<"FLGNEG">));
    term_output(kRaster<"COLORS">, style.foreground, style.background);
}

}  // namespace

// The end of the outline is the end of the data, so with no vertices the size is just that of the
// record.
u32 RasHdr::dataSize(const ElementContext& header) const { return outlineOf(header).end(); }

void RasHdr::print(const ElementContext& header, const DisplaySettings& settings) const {
    CGrpLong::print(header, settings);
    const auto& image = header.as<RasterHeaderRecord>();

    if (settings.shows(Qualifier::Parameters) && header.holds(image.style)) printStyle(image.style);
    // The scale is the last of the fields shown here, so testing it covers the extents and
    // resolution stored before it.
    if (settings.shows(Qualifier::ScaleSize) && header.reaches(image.scale)) {
        term_output(kRasHdr<"EXTS">, image.extentX, image.extentY);
        term_output(kRasHdr<"RES">, image.resolution.get());
        term_output(kRasHdr<"SCALE">, image.scale.get());
    }
    if (settings.shows(Qualifier::PointData) && header.reaches(image.origin)) {
        absPoint_printOrigin(*this, header, settings);
    }
    if (settings.shows(Qualifier::NumberOf) && header.reaches(image.vertexCount)) {
        term_output(kVert<"VERTICES">, image.vertexCount);
    }
    // The vertices are printed after their count, though under the same qualifier as the origin.
    if (settings.shows(Qualifier::PointData)) pointList_print(header, outlineOf(header), settings);
}

VerifyVerdict RasHdr::verify(const ElementContext& header, const VerifySettings& settings) const {
    VerifyVerdict verdict = CGrpLong::verify(header, settings);
    const u32 count = outlineOf(header).count;
    // Stopping at 0 keeps the minimum below from being reported for images without an outline.
    if (verdict.ignored() || count == 0) return verdict;

    if (count < kMinOutlineVertices) verdict.report(kDgn<"VERTMIN">, kMinOutlineVertices);
    if (count > kMaxVertices) verdict.report(kDgn<"VERTMAX">, kMaxVertices);
    return verdict;
}

void Raster::print(const ElementContext& element, const DisplaySettings& settings) const {
    GElem::print(element, settings);
    const auto& run = element.as<RasterRecord>();

    if (settings.shows(Qualifier::Parameters) && element.holds(run.style)) printStyle(run.style);
    // The y offset lies behind the x offset in the record, so one test serves for both.
    if (settings.shows(Qualifier::ScaleSize) && element.reaches(run.offsetY)) {
        term_output(kRaster<"OFFSETS">, run.offsetX, run.offsetY);
    }
    if (settings.shows(Qualifier::NumberOf) && element.reaches(run.pixelCount)) {
        term_output(kRaster<"NUMBEROF">, run.pixelCount);
    }
}

}  // namespace qrx::kez
