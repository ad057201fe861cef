/*
 * Turns a constant table of element kinds into one object per row and finds the object that
 * handles a given key or element. The first lookup builds all objects from kRegistry in row order,
 * which is key order, so the pointer list can be searched by halves without sorting. A second
 * list, indexed by plain type, answers the common case directly and is filled by that same search,
 * so it comes after the objects. Lookups by element try the narrowest key first and fall back to
 * the type, then to the class of kInvalidType, so callers get a reference and need no null test.
 * After the build the registry is only read.
 */
#include "kez/elements/registry.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "kez/elements/base_texts.h"
#include "kez/elements/classes/application_data.h"
#include "kez/elements/classes/bspline.h"
#include "kez/elements/classes/ellipse.h"
#include "kez/elements/classes/file_header.h"
#include "kez/elements/classes/raster.h"
#include "kez/elements/classes/reference.h"
#include "kez/elements/classes/shared_cell.h"
#include "kez/elements/classes/surface.h"
#include "kez/elements/classes/text.h"
#include "kez/elements/complex_header.h"
#include "kez/elements/plain_classes.h"

namespace qrx::kez {
namespace {

// Kept by ascending number by hand, since ehdr_facilities hands the array out as it stands and no
// assertion covers it as one covers kRegistry. It is not derived from the rows: kEHdrFacility and
// kCGrpFacility, for example, stand here although no row names them.
constexpr MsgFacility kFacilities[] = {
    kEHdrFacility,     kDHdrFacility,    kCGrpFacility,   kCNelFacility,   kAbsCellFacility, kAbsEllipFacility,
    kAbsPointFacility, kAbsSurfFacility, kVertFacility,   kUnknFacility,   kLibCelFacility,  kCellFacility,
    kLineFacility,     kLStrFacility,    kGroupFacility,  kShapeFacility,  kTNodeFacility,   kDigFacility,
    kDgnHdrFacility,   kLevSymFacility,  kCurveFacility,  kCStrFacility,   kConicFacility,   kCShpFacility,
    kEllipseFacility,  kArcFacility,     kTextFacility,   kSurfFacility,   kSolidFacility,   kBPoleFacility,
    kPStrFacility,     kTConeFacility,   kBSurfFacility,  kBBoundFacility, kBKnotFacility,   kBCurvFacility,
    kBWghtFacility,    kDimFacility,     kShCelDFacility, kShCellFacility, kMLineFacility,   kAttrDataFacility,
    kTxtArrFacility,   kTxtStkFacility,  kQvFacility,     kRasHdrFacility, kRasterFacility,  kRasHdrBFacility,
    kApplFacility,     kEodFacility,
};

// The table is a compile-time constant and cannot hold objects made on the heap, so each row holds
// the function that makes its object together with the data to make it from.
struct RegistryRow {
    std::unique_ptr<const ElemClass> (*create)(const ClassDescriptor&);
    // Handed to create by reference. It lies in kRegistry, which lasts for the whole run, so the
    // reference stays good even for a class that keeps it.
    ClassDescriptor descriptor;
};

// Each instantiation has the same signature whatever the class, which lets its address stand in a
// row. One class may serve several rows, as GElem does for cones, dimensions and multi-lines; the
// descriptor is then what tells its objects apart.
template <typename Class>
std::unique_ptr<const ElemClass> make(const ClassDescriptor& descriptor) {
    // The pointer to the derived class becomes one to const ElemClass here, and the object is
    // later deleted through that, so ElemClass needs a virtual destructor.
    return std::make_unique<Class>(descriptor);
}

// The NAME message of a facility, picked at compile time. The facility is a template argument by
// reference, so it must be an object with static storage. Rows without such a message, like
// SUBFIGURE, give a literal text instead.
template <const auto& Facility>
constexpr CondValue kName = kMessageOf<Facility, "NAME">;

// Names no flag, so a row with this alone carries neither In2d nor In3d. Code that tests those two
// flags has to allow for rows that have none of them.
constexpr ClassFlags kAnywhere;
// For rows of 3D only, whose 2D data size is given as 0, as with kBsplineSurfaceType: 0 and 58.
constexpr ClassFlags k3d{ClassFlag::In3d};
constexpr ClassFlags k2d3d = k3d | ClassFlag::In2d;
constexpr ClassFlags kDisplayable{ClassFlag::Displayable};
// Kept apart from kComplex because the row of kLibraryCellType is a complex header without being
// displayable.
constexpr ClassFlags kHeader{ClassFlag::ComplexHeader};
constexpr ClassFlags kSimple = kDisplayable | ClassFlag::SimpleGraphic;
constexpr ClassFlags kComplex = kDisplayable | kHeader;
using enum Nesting;

// The level weighs more than the class in the order of keys: groupKey(0, 3) stands before
// groupKey(1), and groupKey(3, 1) between groupKey(3) and groupKey(4). A new row has to go in at
// that place.
constexpr ClassKey groupKey(int level, int elementClass = 0) {
    return ehdr_classKey(kGroupDataType, level, elementClass);
}
// Only levels 1 and 8 have rows of their own; a design header on another level ends at the row of
// the plain type.
constexpr ClassKey headerKey(int level) { return ehdr_classKey(kDesignHeaderType, level); }
constexpr ClassKey applicationKey(int level) { return ehdr_classKey(kApplicationDataType, level); }

// Class, then key, name, flags, nesting and the data sizes in 2D and 3D. The keys ascend as unsigned numbers.
// clang-format off
constexpr RegistryRow kRegistry[] = {
    {make<Unkn>,      {kInvalidType,              kName<kUnknFacility>,     kAnywhere,        Either,      0,    0}},
    {make<LibCel>,    {kLibraryCellType,          kName<kLibCelFacility>,   k2d3d | kHeader,  Never,      70,   70}},
    {make<Cell>,      {kCellType,                 kName<kCellFacility>,     k2d3d | kComplex, Either,     92,  124}},
    {make<Line>,      {kLineType,                 kName<kLineFacility>,     k2d3d | kSimple,  Either,     52,   60}},
    {make<Vert>,      {kLineStringType,           kName<kLStrFacility>,     k2d3d | kSimple,  Either,     38,   38}},
    {make<Group>,     {kGroupDataType,            kName<kGroupFacility>,    k2d3d,            Never,       0,    0}},
    {make<Shape>,     {kShapeType,                kName<kShapeFacility>,    k2d3d | kSimple,  Either,     38,   38}},
    {make<TNode>,     {kTextNodeType,             kName<kTNodeFacility>,    k2d3d | kComplex, Either,     70,   86}},
    {make<Dig>,       {kDigitizerType,            kName<kDigFacility>,      k2d3d,            Never,       0,    0}},
    {make<DgnHdr>,    {kDesignHeaderType,         kName<kDgnHdrFacility>,   k2d3d,            Never,    1536, 1536}},
    {make<LevSym>,    {kLevelSymbologyType,       kName<kLevSymFacility>,   k2d3d,            Never,     156,  156}},
    {make<Curve>,     {kCurveType,                kName<kCurveFacility>,    k2d3d | kSimple,  Either,     38,   38}},
    {make<CStr>,      {kComplexChainType,         kName<kCStrFacility>,     k2d3d | kComplex, Either,     40,   40}},
    {make<Conic>,     {kConicType,                kName<kConicFacility>,    k2d3d | kSimple,  Either,     38,   38}},
    {make<CNelShape>, {kComplexShapeType,         kName<kCShpFacility>,     k2d3d | kComplex, Either,     40,   40}},
    {make<Ellipse>,   {kEllipseType,              kName<kEllipseFacility>,  k2d3d | kSimple,  Either,     72,   92}},
    {make<Arc>,       {kArcType,                  kName<kArcFacility>,      k2d3d | kSimple,  Either,     80,  100}},
    {make<Text>,      {kTextType,                 kName<kTextFacility>,     k2d3d | kSimple,  Either,     60,   76}},
    {make<Surf>,      {kSurfaceType,              kName<kSurfFacility>,     k2d3d | kComplex, Either,      0,   42}},
    {make<Solid>,     {kSolidType,                kName<kSolidFacility>,    k2d3d | kComplex, Either,      0,   42}},
    {make<EHdr>,      {kSubfigureType,            "SUBFIGURE",                kDisplayable,     Either,     92,  126}},
    {make<BPole>,     {kPoleType,                 kName<kBPoleFacility>,    k2d3d | kSimple,  Required,   38,   38}},
    {make<PStr>,      {kPointStringType,          kName<kPStrFacility>,     k2d3d | kSimple,  Either,     38,   38}},
    {make<GElem>,     {kConeType,                 kName<kTConeFacility>,    k3d | kSimple,    Either,      0,  118}},
    {make<BSurf>,     {kBsplineSurfaceType,       kName<kBSurfFacility>,    k3d | kComplex,   Either,      0,   58}},
    {make<BBound>,    {kBoundaryType,             kName<kBBoundFacility>,   k3d | kSimple,    Required,    0,   40}},
    {make<BKnot>,     {kKnotType,                 kName<kBKnotFacility>,    k2d3d | kSimple,  Required,    0,    0}},
    {make<BCurv>,     {kBsplineCurveType,         kName<kBCurvFacility>,    k2d3d | kComplex, Either,     46,   46}},
    {make<BWght>,     {kWeightType,               kName<kBWghtFacility>,    k2d3d | kSimple,  Required,    0,    0}},
    {make<GElem>,     {kDimensionType,            kName<kDimFacility>,      k2d3d | kSimple,  Either,      0,    0}},
    {make<ShCelD>,    {kSharedCellDefinitionType, kName<kShCelDFacility>,   k2d3d | kComplex, Never,     180,  180}},
    {make<ShCell>,    {kSharedCellType,           kName<kShCellFacility>,   k2d3d | kSimple,  Either,    180,  180}},
    {make<GElem>,     {kMultiLineType,            kName<kMLineFacility>,    k2d3d | kSimple,  Either,      0,    0}},
    {make<DHdr>,      {kTagDataType,              kName<kAttrDataFacility>, k2d3d,            Never,       0,    0}},
    {make<Appl>,      {51,                        kAppl<"APPL51">,            kAnywhere,        Either,      0,    0}},
    {make<Appl>,      {54,                        kAppl<"APPL54">,            kAnywhere,        Either,      0,    0}},
    {make<Appl>,      {56,                        kAppl<"APPL56">,            kAnywhere,        Either,      0,    0}},
    {make<Appl>,      {57,                        kAppl<"APPL57">,            kAnywhere,        Either,      0,    0}},
    {make<EHdr>,      {kTextArrayType,            "Text ARRAY",               k2d3d | kSimple,  Either,      0,    0}},
    {make<EHdr>,      {kTextStackType,            "Text STACK",               k2d3d | kSimple,  Either,      0,    0}},
    {make<Appl>,      {60,                        kAppl<"APPL60">,            kAnywhere,        Either,      0,    0}},
    {make<Appl>,      {61,                        kAppl<"APPL61">,            kAnywhere,        Either,      0,    0}},
    {make<Appl>,      {62,                        kAppl<"APPL62">,            kAnywhere,        Either,      0,    0}},
    {make<Appl>,      {63,                        kAppl<"APPL63">,            kAnywhere,        Either,      0,    0}},
    {make<QV>,        {kApplicationDataType,      kName<kQvFacility>,       k2d3d,            Either,      0,    0}},
    {make<RasHdr>,    {kRasterHeaderType,         kName<kRasHdrFacility>,   k2d3d | kComplex, Either,      0,    0}},
    {make<Raster>,    {kRasterType,               kName<kRasterFacility>,   k2d3d | kSimple,  Required,    0,    0}},
    {make<RasHdrB>,   {kBinaryRasterHeaderType,   kName<kRasHdrBFacility>,  k2d3d | kComplex, Either,      0,    0}},
    {make<Appl>,      {100,                       kAppl<"APPL100">,           kAnywhere,        Either,      0,    0}},
    {make<Appl>,      {kUserType,                 kAppl<"USER">,              kAnywhere,        Either,      0,    0}},

    {make<Group>,       {groupKey(0),    kGroup<"FENCE">,      k2d3d, Never,   40,  40}},
    {make<Pattern>,     {groupKey(0, 1), kGroup<"PATTERN">,    k2d3d, Either, 102, 110}},
    {make<DHdrData>,    {groupKey(0, 3), kGroup<"AUTODIM">,    k2d3d, Either,   0,   0}},
    {make<ColourTable>, {groupKey(1),    kGroup<"COLORTABLE">, k2d3d, Never,  872, 872}},
    {make<FontLibrary>, {groupKey(2),    kGroup<"FONTLIB">,    k2d3d, Never,  228, 228}},
    {make<AuxCoord>,    {groupKey(3),    kGroup<"AUXCOORD">,   k2d3d, Never,    0,   0}},
    {make<NamedView>,   {groupKey(3, 1), kGroup<"NAMEDVIEW">,  k2d3d, Never,    0,   0}},
    {make<Group>,       {groupKey(4),    kGroup<"PLOT">,       k2d3d, Never,    0,   0}},
    {make<Group>,       {groupKey(5),    kGroup<"APPL5">,      k2d3d, Never,    0,   0}},
    {make<Group>,       {groupKey(6),    kGroup<"APPL6">,      k2d3d, Never,    0,   0}},
    {make<Group>,       {groupKey(7),    kGroup<"MECHANICAL">, k2d3d, Never,    0,   0}},
    {make<CellLibHdr>,  {groupKey(8),    kGroup<"CELLIBHDR">,  k2d3d, Never,   50,  50}},
    {make<RefFile>,     {groupKey(9),    kGroup<"REFFILE">,    k2d3d, Never,    0,   0}},
    {make<Group>,       {groupKey(10),   kGroup<"IGES">,       k2d3d, Never,    0,   0}},
    {make<Group>,       {groupKey(11),   kGroup<"WINDOW">,     k2d3d, Never,    0,   0}},
    {make<Group>,       {groupKey(14),   kGroup<"KAV">,        k2d3d, Never,    0,   0}},

    {make<DgnHdr>,     {headerKey(1), kDgnHdr<"NAMEX">,         k2d3d, Never, 1536, 1536}},
    {make<MainDgnHdr>, {headerKey(8), kName<kDgnHdrFacility>, k2d3d, Never, 1536, 1536}},

    {make<QV>,              {applicationKey(1),  kQv<"DIMENSION">, kAnywhere, Either, 1200, 1200}},
    {make<RefFile>,         {applicationKey(5),  kQv<"REFERENCE">, kAnywhere, Never,     0,    0}},
    {make<LevelNames>,      {applicationKey(6),  kQv<"LVNAM">,     kAnywhere, Never,   874,  874}},
    {make<QV>,              {applicationKey(7),  kQv<"VIEW">,      kAnywhere, Never,   604,  604}},
    {make<QV>,              {applicationKey(8),  kQv<"DIGITIZER">, kAnywhere, Never,   198,  198}},
    {make<QV>,              {applicationKey(9),  kQv<"TCB">,       kAnywhere, Never,  1200, 1200}},
    {make<QV>,              {applicationKey(10), kQv<"DBASE">,     kAnywhere, Either,    0,    0}},
    {make<QV>,              {applicationKey(11), kQv<"INFORMIX">,  kAnywhere, Either,    0,    0}},
    {make<QV>,              {applicationKey(12), kQv<"JOX">,       kAnywhere, Either,    0,    0}},
    {make<QV>,              {applicationKey(13), kQv<"ORACLE">,    kAnywhere, Either,    0,    0}},
    {make<ApplicationInfo>, {applicationKey(20), kQv<"APPINFO">,   kAnywhere, Either,    0,    0}},
    {make<QV>,              {applicationKey(21), kQv<"STARTQRX">,  kAnywhere, Either,    0,    0}},
    {make<QV>,              {applicationKey(22), kQv<"MULTILINE">, kAnywhere, Either,    0,    0}},
    {make<NameMap>,         {applicationKey(23), kQv<"NAMEMAP">,   kAnywhere, Either, 1520, 1520}},
    {make<QV>,              {applicationKey(24), kQv<"TAGSET">,    kAnywhere, Either,    0,    0}},
    {make<QV>,              {applicationKey(25), kQv<"EXTTCB">,    kAnywhere, Either,    0,    0}},

    {make<EOD>, {kEndOfDesignType, kName<kEodFacility>, kAnywhere, Never, 0, 0}},
};
// clang-format on

constexpr bool keyBefore(ClassKey first, ClassKey second) { return static_cast<u32>(first) < static_cast<u32>(second); }

// The search in find halves the list and relies on this order, so a misplaced row stops the build
// instead of hiding classes at run time. Keys must differ as well, which is_sorted does not ask:
// of two equal ones, find would reach only the first.
static_assert(std::is_sorted(std::begin(kRegistry), std::end(kRegistry), [](const auto& first, const auto& second) {
    return keyBefore(first.descriptor.key, second.descriptor.key);
}));

// The objects belong to owned; the other two members merely point at them. The pointers lead to
// the heap objects and not into the vector, so they hold while owned grows and when the whole
// struct is moved.
struct ElemClassRegistry {
    std::vector<std::unique_ptr<const ElemClass>> owned;
    std::vector<const ElemClass*> byKey;
    std::array<const ElemClass*, kTypeCount> byType{};  // saves the search for nearly every element

    // Gives null when no row has the key, and leaves the choice of a substitute to the caller. It
    // needs byKey complete and ascending by unsigned key.
    const ElemClass* find(ClassKey key) const {
        const auto found = std::partition_point(byKey.begin(), byKey.end(),
                                                [key](const ElemClass* at) { return keyBefore(at->classKey(), key); });
        // The search stops at the first key that is not before the wanted one, which need not be
        // equal. For 55 it stops at the row of 56, the comparison fails and the result is null;
        // past the last key it stops at the end, which must not be dereferenced.
        return found != byKey.end() && (*found)->classKey() == key ? *found : nullptr;
    }
};

ElemClassRegistry ehdr_initAllClasses() {
    ElemClassRegistry classes;
    // Bound by reference so that create sees the descriptor in the table itself; a copy would be
    // gone after each turn of the loop.
    for (const auto& [create, descriptor] : kRegistry) {
        classes.byKey.push_back(classes.owned.emplace_back(create(descriptor)).get());
    }
    // Runs once byKey is full, as it searches there. A type without a row gets the class of
    // kInvalidType, which has a row, so no entry stays null and ehdr_findClass may dereference any
    // of them.
    for (size_t type = 0; type < kTypeCount; ++type) {
        const ElemClass* found = classes.find(static_cast<ClassKey>(type));
        classes.byType[type] = found ? found : classes.find(kInvalidType);
    }
    return classes;
}

const ElemClassRegistry& registry() {
    // Built at the first call, once even if several threads arrive together, and independent of
    // the order in which other globals are set up. A constructor of an element class must not look
    // up classes, since that would enter this initialisation again while it is running.
    static const ElemClassRegistry classes = ehdr_initAllClasses();
    return classes;
}

// The class of an element whose level, and for group data whose class too, says what it is; null when there is none.
const ElemClass* classByLevel(const ElementContext& element) {
    const int type = element.type();
    if (type == kGroupDataType) {
        // Only group data keys carry a class, so the display header is read for that type alone.
        // The mask removes the property bits that share the field, which would otherwise spoil the
        // key.
        const int kind = element.as<DisplayHeader>().appearance.classAndProperties & Appearance::kClassMask;
        // Level 3 with class 1 is found here as NAMEDVIEW. Level 3 with class 2 has no row, so the
        // search goes on below by level alone.
        if (const ElemClass* found = registry().find(ehdr_classKey(type, element.level(), kind))) return found;
    }
    return registry().find(ehdr_classKey(type, element.level()));
}

}  // namespace

const ElemClass& ehdr_findClass(ClassKey key) {
    const ElemClassRegistry& classes = registry();
    // A negative key becomes a huge number in the cast, so it fails this test and goes to the
    // search instead of indexing before the array.
    if (static_cast<size_t>(key) < kTypeCount) return *classes.byType[static_cast<size_t>(key)];
    const ElemClass* found = classes.find(key);
    return found ? *found : *classes.byType[kInvalidType];
}

const ElemClass& ehdr_classOf(const ElementContext& element) {
    const int type = element.type();
    // The types that have rows by level. A row by level for a further type would be found by its
    // key, but not from an element until that type is added here.
    if (type == kGroupDataType || type == kDesignHeaderType || type == kApplicationDataType) {
        if (const ElemClass* found = classByLevel(element)) return *found;
    }
    // Also reached when the level has no row: application data on level 2 gets the general class
    // of kApplicationDataType. A type that has no row either ends at the class of kInvalidType.
    return ehdr_findClass(type);
}

// The span views the vector of the static registry, which does not change after it is built, so
// callers may keep it until the program ends.
std::span<const ElemClass* const> ehdr_allClasses() { return registry().byKey; }

std::span<const MsgFacility> ehdr_facilities() { return kFacilities; }

}  // namespace qrx::kez
