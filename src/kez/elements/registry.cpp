#include "kez/elements/registry.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "kez/elements/base_texts.h"
#include "kez/elements/complex_header.h"
#include "kez/elements/plain_classes.h"

namespace qrx::kez {
namespace {

// clang-format off
constexpr MsgFacility kFacilities[] = {
    kEHdrFacility,
    kDHdrFacility,
    kCGrpFacility,
    kCNelFacility,
    kUnknFacility,
    kCStrFacility,
    kCShpFacility,
    kDimFacility,
    kMLineFacility,
    kAttrDataFacility,
    kTxtArrFacility,
    kTxtStkFacility,
    kApplFacility,
    kEodFacility,
};
// clang-format on

struct RegistryRow {
    std::unique_ptr<const ElemClass> (*create)(const ClassDescriptor&);
    ClassDescriptor descriptor;
};

template <typename Class>
std::unique_ptr<const ElemClass> make(const ClassDescriptor& descriptor) {
    return std::make_unique<Class>(descriptor);
}

template <const auto& Facility>
constexpr CondValue kNameIn = kMessageOf<Facility, "NAME">;

constexpr ClassFlags kAnywhere;
constexpr ClassFlags k3d{ClassFlag::In3d};
constexpr ClassFlags k2d3d = k3d | ClassFlag::In2d;
constexpr ClassFlags kSimple{ClassFlag::Displayable, ClassFlag::SimpleGraphic};
constexpr ClassFlags kComplex{ClassFlag::Displayable, ClassFlag::ComplexHeader};
using enum Nesting;

// Class, then key, name, flags, nesting and the data sizes in 2D and 3D. The keys ascend as unsigned numbers.
// clang-format off
constexpr RegistryRow kRegistry[] = {
    {make<Unkn>,      {kInvalidType,      kNameIn<kUnknFacility>,     kAnywhere,              Either,   0,   0}},
    {make<CStr>,      {kComplexChainType, kNameIn<kCStrFacility>,     k2d3d | kComplex,       Either,  40,  40}},
    {make<CNelShape>, {kComplexShapeType, kNameIn<kCShpFacility>,     k2d3d | kComplex,       Either,  40,  40}},
    {make<EHdr>,      {kSubfigureType,    "SUBFIGURE",                ClassFlag::Displayable, Either,  92, 126}},
    {make<GElem>,     {kDimensionType,    kNameIn<kDimFacility>,      k2d3d | kSimple,        Either,   0,   0}},
    {make<GElem>,     {kMultiLineType,    kNameIn<kMLineFacility>,    k2d3d | kSimple,        Either,   0,   0}},
    {make<DHdr>,      {kTagDataType,      kNameIn<kAttrDataFacility>, k2d3d,                  Never,    0,   0}},
    {make<Appl>,      {51,                kAppl<"APPL51">,            kAnywhere,              Either,   0,   0}},
    {make<Appl>,      {54,                kAppl<"APPL54">,            kAnywhere,              Either,   0,   0}},
    {make<Appl>,      {56,                kAppl<"APPL56">,            kAnywhere,              Either,   0,   0}},
    {make<Appl>,      {57,                kAppl<"APPL57">,            kAnywhere,              Either,   0,   0}},
    {make<EHdr>,      {kTextArrayType,    "Text ARRAY",               k2d3d | kSimple,        Either,   0,   0}},
    {make<EHdr>,      {kTextStackType,    "Text STACK",               k2d3d | kSimple,        Either,   0,   0}},
    {make<Appl>,      {60,                kAppl<"APPL60">,            kAnywhere,              Either,   0,   0}},
    {make<Appl>,      {61,                kAppl<"APPL61">,            kAnywhere,              Either,   0,   0}},
    {make<Appl>,      {62,                kAppl<"APPL62">,            kAnywhere,              Either,   0,   0}},
    {make<Appl>,      {63,                kAppl<"APPL63">,            kAnywhere,              Either,   0,   0}},
    {make<Appl>,      {100,               kAppl<"APPL100">,           kAnywhere,              Either,   0,   0}},
    {make<Appl>,      {kUserType,         kAppl<"USER">,              kAnywhere,              Either,   0,   0}},
    {make<EOD>,       {kEndOfDesignType,  kNameIn<kEodFacility>,      kAnywhere,              Never,    0,   0}},
};
// clang-format on

constexpr bool keyBefore(ClassKey first, ClassKey second) { return static_cast<u32>(first) < static_cast<u32>(second); }

static_assert(std::is_sorted(std::begin(kRegistry), std::end(kRegistry), [](const auto& first, const auto& second) {
    return keyBefore(first.descriptor.key, second.descriptor.key);
}));

struct ElemClassRegistry {
    std::vector<std::unique_ptr<const ElemClass>> owned;
    std::vector<const ElemClass*> byKey;
    std::array<const ElemClass*, kTypeCount> byType{};  // saves the search for nearly every element

    const ElemClass* find(ClassKey key) const {
        const auto found = std::partition_point(byKey.begin(), byKey.end(),
                                                [key](const ElemClass* at) { return keyBefore(at->classKey(), key); });
        return found != byKey.end() && (*found)->classKey() == key ? *found : nullptr;
    }
};

ElemClassRegistry ehdr_initAllClasses() {
    ElemClassRegistry classes;
    for (const auto& [create, descriptor] : kRegistry) {
        classes.byKey.push_back(classes.owned.emplace_back(create(descriptor)).get());
    }
    for (size_t type = 0; type < kTypeCount; ++type) {
        const ElemClass* found = classes.find(static_cast<ClassKey>(type));
        classes.byType[type] = found ? found : classes.find(kInvalidType);
    }
    return classes;
}

const ElemClassRegistry& registry() {
    static const ElemClassRegistry classes = ehdr_initAllClasses();
    return classes;
}

// The class of an element whose level, and for group data whose class too, says what it is; null when there is none.
const ElemClass* classByLevel(const ElementContext& element) {
    const int type = element.type();
    if (type == kGroupDataType) {
        const int kind = element.as<DisplayHeader>().appearance.classAndProperties & Appearance::kClassMask;
        if (const ElemClass* found = registry().find(ehdr_classKey(type, element.level(), kind))) return found;
    }
    return registry().find(ehdr_classKey(type, element.level()));
}

}  // namespace

const ElemClass& ehdr_findClass(ClassKey key) {
    const ElemClassRegistry& classes = registry();
    if (static_cast<size_t>(key) < kTypeCount) return *classes.byType[static_cast<size_t>(key)];
    const ElemClass* found = classes.find(key);
    return found ? *found : *classes.byType[kInvalidType];
}

const ElemClass& ehdr_classOf(const ElementContext& element) {
    const int type = element.type();
    if (type == kGroupDataType || type == kDesignHeaderType || type == kApplicationDataType) {
        if (const ElemClass* found = classByLevel(element)) return *found;
    }
    return ehdr_findClass(type);
}

std::span<const ElemClass* const> ehdr_allClasses() { return registry().byKey; }

std::span<const MsgFacility> ehdr_facilities() { return kFacilities; }

}  // namespace qrx::kez
