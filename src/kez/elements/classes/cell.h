// Cells: complex elements with a name, and with masks of the classes and levels that their components use.
//
// A cell library holds library cells, each the definition of its name. A plain cell carries its own components, but in
// a library it may instead have none and refer to a definition. An orphan is a cell that stands for no definition.
#pragma once

#include <cstddef>

#include "kez/elements/classes/point_list.h"
#include "kez/elements/complex_header.h"

namespace qrx::kez {

// ---- Records ----

// Bit n stands for class or level n.
struct CellMasks {
    ul16 classes;
    DgnMask64 levels;
};

using Rad50CellName = Rad50Text<2>;

template <typename Dimension>
struct CellHeaderRecord {
    static constexpr size_t kAxes = std::tuple_size_v<typename Dimension::Point>;

    ComplexHeader complex;
    Rad50CellName name;
    CellMasks masks;
    std::array<typename Dimension::Point, 2 + kAxes> unused;
    typename Dimension::Point origin;
};
static_assert(sizeof(CellHeaderRecord<Plane>) == 92 && sizeof(CellHeaderRecord<Space>) == 124);

// The name takes the place that other elements give to their appearance, and the cell type that of the graphic group.
struct LibraryCellRecord {
    ElementHeader header;
    il16 cellType;
    ul16 attributeIndex;
    Rad50CellName name;
    ul16 wordsInDescription;
    Appearance appearance;
    CellMasks masks;
    Rad50Text<9> description;
};
static_assert(sizeof(LibraryCellRecord) == 70);

// Every kind of cell has its masks here.
inline constexpr size_t kCellMasksOffset = offsetof(LibraryCellRecord, masks);
static_assert(offsetof(CellHeaderRecord<Plane>, masks) == kCellMasksOffset);

// Cells themselves stand on level 0, so its bit in a mask tells nothing.
inline constexpr u64 kDrawnLevels = ~u64{1};

// ---- Texts ----

// clang-format off
inline constexpr auto kAbsCellFacility = msgFac_texts("AbsCell", 0x8CE, {
    {"CLASSES", "                 Classes = %s"},
    {"EMPTY", "empty"},
    {"LEVELS", "                 Levels = %s"},
    {"NONAME", "noname"},
    {"VI", "vi - %s"},
    {"POINT", "point %s"},
});
inline constexpr auto kLibCelFacility = msgFac_texts("LibCel", 0x92D, {
    {"NAME", "Lib CELL def"},
    {"TYPE", "                 Cell Type: %s"},
    {"CTYP0", "graphic"},
    {"CTYP1", "command menu"},
    {"CTYP2", "cursor button menu"},
    {"CTYP3", "function key menu"},
    {"CTYP4", "matrix menu"},
    {"CTYP5", "tutorial"},
    {"CTYP6", "voice menu"},
    {"CTYP7", "???"},
    {"POINT", "%s (point)"},
    {"DESCR", "              Description: %s"},
});
inline constexpr auto kCellFacility = msgFac_texts("Cell", 0x92E, {
    {"NAME", "CELL"},
    {"ORPHAN", "orphan %s"},
    {"REF", " ref"},
});
// clang-format on
template <FixedText Keyword>
inline constexpr auto kAbsCell = kMessageOf<kAbsCellFacility, Keyword>;
template <FixedText Keyword>
inline constexpr auto kLibCel = kMessageOf<kLibCelFacility, Keyword>;
template <FixedText Keyword>
inline constexpr auto kCell = kMessageOf<kCellFacility, Keyword>;

// "1,2,5-7"
std::string absCell_maskList(u64 mask);

// ---- Classes ----

class AbsCell : public CGrp {
public:
    using CGrp::CGrp;

    // False for a kind whose name cannot be changed.
    virtual bool setCellName(ElementContext&, std::string_view) const { return false; }

    static u16 classMask(const ElementContext& cell) { return masks(cell).classes; }
    static u64 levelMask(const ElementContext& cell) { return masks(cell).levels; }
    static bool setClassMask(ElementContext& cell, u16 mask) { return cell.store(masks(cell).classes, mask); }
    static bool setLevelMask(ElementContext& cell, u64 mask) { return cell.store(masks(cell).levels, mask); }

    std::string displayName(const ElementContext& cell) const override;
    Criteria handledCriteria() const override { return CGrp::handledCriteria() | Criterion::CellName; }
    bool match(const ElementContext& cell, const SearchCriteria& criteria) const override;
    VerifyVerdict verifyComponent(const ElementContext& cell, const ElementStatistics& components) const override;
    bool fixComponent(ElementContext& cell, const ElementStatistics& components) const override;

protected:
    static void printMasks(const ElementContext& cell);

    // The display name, marked when the cell is view independent.
    std::string viewName(const ElementContext& cell) const;

    // For a cell whose components are elsewhere: their levels count as its own.
    static void addLevels(const ElementContext& cell, ElementStatistics& totals);

    // Whether the first definition of the cell's name is the header just round it.
    static bool isInsideOwnDefinition(const ElementContext& cell, const CellRecord& definition);

    // Deletes a cell without components, if the actions say so.
    bool deleteIfVoid(ElementContext& cell, const RepairActions& actions) const;

    // For the kinds that stand on level 0 alone.
    static VerifyVerdict verifyLevel(const ElementContext& cell);
    bool fixLevel(ElementContext& cell) const;

private:
    struct AnyCell {
        std::array<u8, kCellMasksOffset> leading;
        CellMasks masks;
    };

    static const CellMasks& masks(const ElementContext& cell) { return cell.as<AnyCell>().masks; }
};

// The cells that define a name: library cells in a cell library, and shared cell definitions in a design file.
class CellDefinition : public AbsCell {
public:
    using AbsCell::AbsCell;

    void index(const ElementContext& cell, DesignTables& tables) const override;

protected:
    virtual bool fitsFileType(const ElementContext& cell) const = 0;

    // A definition needs components, and must be the first of its name.
    VerifyVerdict verifyDefinition(const ElementContext& cell) const;
    bool fixDefinition(ElementContext& cell, const RepairActions& actions) const;

private:
    // The number of the first definition of the cell's name, when that is another.
    std::optional<u32> earlierDefinition(const ElementContext& cell) const;
};

class LibCel : public CellDefinition {
public:
    using CellDefinition::CellDefinition;

    static int cellType(const ElementContext& cell) { return record(cell).cellType; }
    static std::string description(const ElementContext& cell) {
        return dgnWord_getRad50Text(record(cell).description);
    }

    PackedCellName packedCellName(const ElementContext& cell) const override;
    bool setCellName(ElementContext& cell, std::string_view name) const override;
    int graphicGroup(const ElementContext&) const override { return 0; }
    bool setGraphicGroup(ElementContext&, i32) const override { return false; }
    const Appearance& appearance(const ElementContext& cell) const override { return record(cell).appearance; }
    bool setLevel(ElementContext& cell, i32 level) const override {
        return level == 0 && AbsCell::setLevel(cell, level);
    }
    bool acceptsComponent(const ElementContext&, const ElementContext&) const override { return true; }

    Range computeRange(const ElementContext& cell) const override;
    std::string displayName(const ElementContext& cell) const override { return viewName(cell); }
    void print(const ElementContext& cell, const DisplaySettings& settings) const override;
    VerifyVerdict verify(const ElementContext& cell, const VerifySettings& settings) const override;
    VerifyVerdict quickCheck(const ElementContext& cell, const VerifySettings& settings) const override;
    bool fix(ElementContext& cell, const RepairActions& actions) const override;

protected:
    bool fitsFileType(const ElementContext& cell) const override { return cell.inCellLibrary(); }

private:
    static const LibraryCellRecord& record(const ElementContext& cell) { return cell.as<LibraryCellRecord>(); }

    std::string cellTypeName(const ElementContext& cell) const;
};

class Cell : public AbsCell {
public:
    using AbsCell::AbsCell;

    PackedCellName packedCellName(const ElementContext& cell) const override;
    bool setCellName(ElementContext& cell, std::string_view name) const override;

    std::optional<size_t> originData(const ElementContext& cell) const override;
    bool setLevel(ElementContext& cell, i32 level) const override {
        return level == 0 && AbsCell::setLevel(cell, level);
    }
    bool acceptsComponent(const ElementContext& cell, const ElementContext& candidate) const override;
    bool isInPlace(const ElementContext& cell) const override { return !cell.isNested(); }

    std::string displayName(const ElementContext& cell) const override;
    void print(const ElementContext& cell, const DisplaySettings& settings) const override;
    void statistics(const ElementContext& cell, ElementStatistics& totals) const override;
    VerifyVerdict verify(const ElementContext& cell, const VerifySettings& settings) const override;
    RangeCheck checkRange(const ElementContext& cell) const override;
    bool fix(ElementContext& cell, const RepairActions& actions) const override;

private:
    static bool isWhole(const ElementContext& cell) { return cell.size() >= sizeof(CellHeaderRecord<Plane>); }
    bool isOrphan(const ElementContext& cell) const { return testProperties(cell, property::kHole); }
    bool isReference(const ElementContext& cell) const { return cell.inCellLibrary() && !hasComponents(cell); }
    bool lacksOrphanFlag(const ElementContext& cell) const;

    VerifyVerdict verifyInDesign(const ElementContext& cell) const;
    VerifyVerdict verifyInLibrary(const ElementContext& cell) const;
    bool fixOrphanFlag(ElementContext& cell) const;
};

}  // namespace qrx::kez
