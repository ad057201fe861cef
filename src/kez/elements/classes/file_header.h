// The three elements that open a design file: its header, the digitizer setup and the level symbology.
#pragma once

#include "kez/elements/gelem.h"

namespace qrx::kez {

// ---- Records. DesignFileHeader is in element_format.h ----

// The flags take the place of the last value of the range.
struct LevelSymbologyRecord {
    static constexpr u16 kWithoutStyle = 0x0001;
    static constexpr u16 kWeight = 0x0002;
    static constexpr u16 kColour = 0x0004;
    static constexpr u16 kEnabled = 0x8000;

    ElementPrefix prefix;
    std::array<DgnRangeValue, 5> range;
    ul16 flags;
    ul16 unused1;
    std::array<Symbology, kLevelCount - 1> levels;  // from level 1
    ul16 unused2;
};
static_assert(sizeof(LevelSymbologyRecord) == 156);

// The extended header and the digitizer setup may stand on this level.
inline constexpr int kExtendedHeaderLevel = 1;

// ---- Texts ----

// clang-format off
inline constexpr auto kDgnHdrFacility = msgFac_texts("DgnHdr", 0x935, {
    {"NAME", "DESIGN File Header"},
    {"NAMEX", "extended DESIGN File Hdr"},
    {"CONTRL", "              Control = %s"},
    {"GRID", "              Grid: unit roundoff = %.0lf, uors/grid = %ld, ref = %d"},
    {"UNITS", "              Units = %ld %s : %ld %s : %ld"},
    {"ANGLE", "              Angle: Active = %lf, lock roundoff = %lf"},
    {"SCALE", "              Scale = %lf, %lf, %lf; lock roundoff = %lf"},
    {"CHSIZE", "              ChSize = %ld, %ld"},
    {"TNODE", "              NodSpa = %ld, NodLLn = %d, TnJust = %d"},
    {"CAFONT", "              CAFont = %d"},
    {"GRAFIC", "              Grafic = %d, GGBase = %d"},
    {"ACTLEV", "              ActLev = %d"},
    {"IDPROP", "              IDProp = %s"},
    {"IDSYMB", "              IDSymb: %s"},
    {"FBFDCN", "              Fbfdcn = %s"},
    {"GORIGIN", "              Global Origin = %.0lf, %.0lf, %.0lf"},
    {"CELFIL", "              CelFil = %s"},
    {"CANODE", "              CANode = %ld, NNBase = %ld"},
    {"PARENT", "              Parent = %s"},
    {"UCXLIB", "              UCxLib = %s"},
    {"TORBFL", "              TorbFl = %s"},
    {"CNTRL1", "              Cntrl1 = %s"},
});
inline constexpr auto kLevSymFacility = msgFac_texts("LevSym", 0x936, {
    {"NAME", "LEVEL SYMBOLOGY"},
    {"LVLSYM", "              Level Symbology %s"},
    {"COLOR", ", color"},
    {"WEIGHT", ", weight"},
    {"STYLE", ", style"},
    {"DISABLED", "= disabled"},
});
inline constexpr auto kDigFacility = msgFac_texts("Dig", 0x934, {{"NAME", "DIGITIZER SETUP"}});
// clang-format on
template <FixedText Keyword>
inline constexpr auto kDgnHdr = kMessageOf<kDgnHdrFacility, Keyword>;
template <FixedText Keyword>
inline constexpr auto kLevSym = kMessageOf<kLevSymFacility, Keyword>;

// ---- Classes ----

// Any element of the header's type.
class DgnHdr : public NGElem {
public:
    using NGElem::NGElem;

    Range computeRange(const ElementContext& element) const override;
    VerifyVerdict verify(const ElementContext& element, const VerifySettings& settings) const override;

    // Here the complex bit means three dimensions.
    NestingCheck checkNesting(const ElementContext& element) const override { return {.nested = element.isComplex()}; }
};

// The one on the header's level, which holds the file's settings.
class MainDgnHdr : public DgnHdr {
public:
    using DgnHdr::DgnHdr;

    void print(const ElementContext& element, const DisplaySettings& settings) const override;
    VerifyVerdict verify(const ElementContext& element, const VerifySettings& settings) const override;
    bool fix(ElementContext& element, const RepairActions& actions) const override;
    void storeCounters(ElementContext& element) const override;
};

class Dig : public NGElem {
public:
    using NGElem::NGElem;

    VerifyVerdict verify(const ElementContext& element, const VerifySettings& settings) const override;
    VerifyVerdict quickCheck(const ElementContext& element, const VerifySettings& settings) const override;
};

class LevSym : public NGElem {
public:
    using NGElem::NGElem;

    Range computeRange(const ElementContext& element) const override;
    void print(const ElementContext& element, const DisplaySettings& settings) const override;
    VerifyVerdict quickCheck(const ElementContext& element, const VerifySettings& settings) const override;
};

}  // namespace qrx::kez
