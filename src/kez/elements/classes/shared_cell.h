// Shared cells. The definition alone has the components; an instance names it, and may override some of its looks.
#pragma once

#include "kez/elements/classes/cell.h"

namespace qrx::kez {

// ---- Records ----

namespace cell_override {
inline constexpr u16 kLevel = 0x01;     // all components are drawn on the instance's level
inline constexpr u16 kRelative = 0x02;  // their levels are moved so that the lowest is the instance's
inline constexpr u16 kClass = 0x04;
inline constexpr u16 kColour = 0x08;
inline constexpr u16 kWeight = 0x10;
inline constexpr u16 kStyle = 0x20;
inline constexpr u16 kAssociatedPoint = 0x40;
}  // namespace cell_override

// What follows the first word of data, in both kinds.
struct SharedCellBody {
    std::array<u8, 4> unused1;
    CellMasks masks;
    std::array<u8, 96> unused2;
    DgnPoint3d origin;
    il32 tag;  // of an instance
    std::array<char, 16> name;
};

struct SharedDefinitionRecord {
    ComplexHeader complex;
    SharedCellBody body;
};

struct SharedInstanceRecord {
    DisplayHeader display;
    ul16 overrides;
    SharedCellBody body;
};
static_assert(sizeof(SharedDefinitionRecord) == 180 && sizeof(SharedInstanceRecord) == 180);
static_assert(offsetof(SharedInstanceRecord, body.masks) == kCellMasksOffset);

// ---- Texts ----

// clang-format off
inline constexpr auto kShCellFacility = msgFac_texts("ShCell", 0x94F, {
    {"NAME", "SHared cell INSTANCE"},
    {"OVERRIDES", "                 Overrides %s"},
    {"NOOVERRIDE", "                 No overrides"},
    {"LEVEL", ", level"},
    {"RELATIVE", ", relative"},
    {"CLASS", ", class"},
    {"COLOR", ", color"},
    {"WEIGHT", ", weight"},
    {"STYLE", ", style"},
    {"ASSOCPNT", ", assoc.pnt"},
});
inline constexpr auto kShCelDFacility = msgFac_texts("ShCelD", 0x94E, {{"NAME", "SHared CELL Def"}});
// clang-format on
template <FixedText Keyword>
inline constexpr auto kShCell = kMessageOf<kShCellFacility, Keyword>;

// ---- Classes ----

// Gives a layer below AbsCell the name and the origin of a shared cell.
template <typename Layer>
class Shared : public Layer {
public:
    using Layer::Layer;

    PackedCellName packedCellName(const ElementContext& cell) const override {
        const auto& stored = body(cell).name;
        return cell.holds(stored) ? PackedCellName(stored) : PackedCellName();
    }
    std::optional<size_t> originData(const ElementContext& cell) const override {
        return cell.offsetOf(body(cell).origin);
    }

protected:
    static const SharedCellBody& body(const ElementContext& cell) { return cell.as<SharedInstanceRecord>().body; }
};

class ShCelD : public Shared<CellDefinition> {
public:
    using Shared::Shared;

    void print(const ElementContext& cell, const DisplaySettings& settings) const override;
    VerifyVerdict verify(const ElementContext& cell, const VerifySettings& settings) const override;
    bool fix(ElementContext& cell, const RepairActions& actions) const override;

protected:
    bool fitsFileType(const ElementContext& cell) const override { return !cell.inCellLibrary(); }
};

// A cell by its name and masks, but a simple element in all else: it passes over what CGrp adds.
class ShCell : public Shared<AbsCell> {
public:
    using Shared::Shared;

    u32 complexSize(const ElementContext& cell) const override { return cell.size(); }
    bool setComplexSize(ElementContext&, u32) const override { return false; }
    Range computeRange(const ElementContext& cell) const override { return cell.getRange(); }
    i32 tag(const ElementContext& cell) const override { return body(cell).tag; }
    bool dependsOnOthers(const ElementContext&) const override { return true; }
    CondValue deleteElement(ElementContext& cell) const override { return GElem::deleteElement(cell); }
    CondValue undelete(ElementContext& cell) const override { return GElem::undelete(cell); }
    CondValue resize(ElementContext& cell, u32 size) const override { return GElem::resize(cell, size); }

    void print(const ElementContext& cell, const DisplaySettings& settings) const override;
    void statistics(const ElementContext& cell, ElementStatistics& totals) const override;
    VerifyVerdict verify(const ElementContext& cell, const VerifySettings& settings) const override;
    bool fix(ElementContext& cell, const RepairActions& actions) const override;

private:
    VerifyVerdict verifyInDesign(const ElementContext& cell) const;
    VerifyVerdict verifyInLibrary(const ElementContext& cell) const;
};

}  // namespace qrx::kez
