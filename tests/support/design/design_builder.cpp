/*
 * Builds the bytes of a design file or cell library in memory, with a list of offsets that makes
 * element numbers into positions. An element gathers data and linkages in two buffers and works
 * out its dependent words when its bytes are taken. The builder appends those bytes at once, so
 * whatever depends on later components is patched into the stored header when that header is
 * closed. Inner headers close before outer ones, as the outer range and masks are read from what
 * the inner ones have stored. The marker comes last and ends the use of the builder.
 */
#include "support/design/design_builder.h"

#include <algorithm>
#include <utility>

#include "kez/elements/linkage.h"

namespace qrx::test {

using namespace kez;

namespace {

// Sizes of whole elements in bytes, header included, as `sized` takes them.
constexpr size_t kDigitizerSize = 356;
constexpr size_t kLevelSymbologySize = 156;
constexpr size_t kCellSize2d = 92;
constexpr size_t kCellSize3d = 124;
constexpr size_t kLibraryCellSize = 70;

// Cells of all kinds have their masks in the same place.
struct CellMasks {
    ComplexHeader complex;
    Rad50Text<2> name;  // of a plain cell
    ul16 classMask;
    DgnMask64 levelMask;
};

// A library cell has its name where others have their appearance, and that behind its words in description.
constexpr size_t kLibraryNameOffset = offsetof(DisplayHeader, appearance);
constexpr size_t kLibraryAppearanceOffset = sizeof(ComplexHeader);

size_t appearanceOffset(int type) {
    return type == kLibraryCellType ? kLibraryAppearanceOffset : offsetof(DisplayHeader, appearance);
}

bool isAmong(int type, std::initializer_list<int> types) { return std::count(types.begin(), types.end(), type) > 0; }

// Radix-50 packs three characters into a 16-bit word, so two words have room for six: "DOOR" is
// split into "DOO" and "R".
Rad50Text<2> cellName(std::string_view name) {
    Rad50Text<2> words;
    dgnWord_putRad50Text(words, name);
    return words;
}

}  // namespace

// ---- Element ----

Element::Element(int type, int level) : type_(type), level_(level) { data_.append(DisplayHeader{}); }

Element& Element::appendBytes(ByteView bytes) {
    data_.appendBytes(bytes);
    return *this;
}

Element& Element::sized(size_t dataSize) {
    data_.resize(dataSize);
    return *this;
}

Element& Element::userLinkage(u16 userId, std::initializer_list<u16> words) {
    const size_t size = roundUp<size_t>(sizeof(LinkageHeader) + words.size() * kWordSize, kLinkageUnit);
    // The length byte counts the words after the first, so a linkage of 8 bytes stores 8 / 2 - 1 =
    // 3. It has to include the filling, or a reader would look for the next linkage too early.
    const size_t start =
        linkages_.append(LinkageHeader{static_cast<u8>(size / kWordSize - 1), LinkageHeader::kUserBit, userId});
    for (const u16 word : words) linkages_.append(ul16(word));
    linkages_.resize(start + size);
    return *this;
}

Element& Element::bare() {
    bare_ = true;
    return *this;
}

Element& Element::level(int value) {
    level_ = value;
    return *this;
}

Element& Element::range(const Range& value) {
    header().header.range = value;
    return *this;
}

Element& Element::group(u16 value) {
    header().graphicGroup = value;
    return *this;
}

Element& Element::elementClass(u16 value) { return properties(value); }

Element& Element::properties(u16 mask) {
    // Bits are only added. A second class would therefore mix with the first instead of replacing
    // it.
    appearance().classAndProperties |= mask;
    return *this;
}

Element& Element::colour(u8 value) {
    appearance().symbology.colour = value;
    return *this;
}

Element& Element::weight(int value) {
    // Weight and style share a byte and are OR-ed in, so each should be set once: weight 1
    // followed by weight 2 gives 3.
    appearance().symbology.styleAndWeight |= static_cast<u8>(value << Symbology::kWeightShift);
    return *this;
}

Element& Element::style(int value) {
    appearance().symbology.styleAndWeight |= static_cast<u8>(value);
    return *this;
}

DisplayHeader& Element::header() { return *data_.mutableView().at<DisplayHeader>(0); }

// The place depends on the type, and the data must already reach that far. A library cell is
// therefore sized before its colour or class is set.
Appearance& Element::appearance() { return *data_.mutableView().at<Appearance>(appearanceOffset(type_)); }

// Works on a copy, so the same element can be added repeatedly or changed afterwards. The order
// matters: the index to the attributes is the size of the data before the linkages, and the length
// word needs the size with them.
std::vector<u8> Element::bytes() const {
    Element done = *this;
    // Lengths and the index count whole words, so data of odd length, such as a text with an odd
    // number of characters, is filled up first.
    done.data_.padTo(kWordSize);
    if (!bare_) done.header().attributeIndex = static_cast<u16>((done.data_.size() - kAttributeIndexBase) / kWordSize);
    if (!linkages_.empty()) done.properties(property::kAttributes).appendBytes(linkages_.view());
    done.header().header.prefix = {static_cast<u16>(type_ << ElementPrefix::kTypeShift | level_),
                                   static_cast<u16>(element_wordsToFollow(static_cast<u32>(done.data_.size())))};
    return done.data_.release();
}

// ---- The file ----

DesignBuilder::DesignBuilder(DesignKind kind) : kind_(kind) {
    if (kind == DesignKind::Design2d || kind == DesignKind::Design3d) {
        addDesignOpening();
    } else {
        add(Element(kGroupDataType, kFileHeaderLevel, CellLibraryHeader{}));
    }
    // The first element tells the file's dimension by these two bits. They are set in the stored
    // bytes, because an element writes only type and level into that word.
    if (is3d()) design_.at<ElementPrefix>(1).identity |= ElementPrefix::kComplexBit | ElementPrefix::kReservedBit;
}

void DesignBuilder::addDesignOpening() {
    const DesignFileHeader header{
        .masterUnits = 1,
        .subUnitsPerMaster = 10,
        .unitsPerSubUnit = 1000,
        .masterUnitName = {'c', 'm'},
        .subUnitName = {'m', 'm'},
        .activeScale = {1.0, 1.0, 1.0},
        .grafic = kBuiltGrafic,
        .activeLevel = 1,
        .canode = kBuiltCanode,
    };
    // All three are bare, because their data begins where other elements have the rest of the
    // display header. With the units above, one "cm" is 10 * 1000 = 10,000 units of resolution.
    add(Element(kDesignHeaderType, kFileHeaderLevel, header).bare());
    add(Element(kDigitizerType, 0).sized(kDigitizerSize).bare());
    add(Element(kLevelSymbologyType, 0).sized(kLevelSymbologySize).bare());
}

// The number must be taken before the offset is pushed, since it is derived from the count of
// offsets: with three elements stored, the next is 4.
u32 DesignBuilder::add(const Element& element) {
    const u32 number = nextNumber();
    const std::vector<u8> bytes = element.bytes();
    design_.offsets.push_back(static_cast<u32>(design_.bytes.size()));
    design_.bytes.insert(design_.bytes.end(), bytes.begin(), bytes.end());
    if (!open_.empty()) design_.at<ElementPrefix>(number).identity |= ElementPrefix::kComplexBit;
    return number;
}

// The header is added before it counts as open. An outermost header so stays without the complex
// bit, while a nested one gets it from the header around it.
u32 DesignBuilder::open(const Element& header) { return open_.emplace_back(add(header)); }

// Needs an open header. The size runs from that header to the end of the file so far, so its own
// linkages and all nested components are included.
void DesignBuilder::close() {
    const u32 header = open_.back();
    open_.pop_back();
    const int type = typeOf(header);
    const size_t size = design_.bytes.size() - design_.offsetOf(header);

    // These types have a 32-bit count in a longer header. The 16-bit count of the others ends at
    // 65,535 words, or 131,070 bytes.
    if (isAmong(type, {kBsplineSurfaceType, kBsplineCurveType, kRasterHeaderType, kBinaryRasterHeaderType})) {
        design_.at<LongComplexHeader>(header).wordsInDescription =
            narrow<i32>((size - sizeof(LongComplexHeader)) / kWordSize).value();
    } else {
        design_.at<ComplexHeader>(header).wordsInDescription =
            narrow<u16>((size - sizeof(ComplexHeader)) / kWordSize).value();
    }
    if (isAmong(type, {kTextNodeType, kComplexChainType, kComplexShapeType, kSurfaceType, kSolidType})) {
        design_.at<CountedComplexHeader>(header).elementCount = narrow<u16>(nextNumber() - header - 1).value();
    }
    // Without components the header keeps the range it was given; merging nothing would overwrite
    // it with the empty range.
    if (header + 1 == nextNumber()) return;
    closeRange(header);
    if (isAmong(type, {kLibraryCellType, kCellType, kSharedCellDefinitionType})) closeMasks(header);
}

void DesignBuilder::closeRange(u32 header) {
    Range range = kEmptyRange;
    // Knots, weights and boundaries without a range are put aside, because the header's range is
    // known only after the last component. Merging their zeros would pull the range towards the
    // origin.
    std::vector<u32> borrowers;
    for (u32 number = header + 1; number < nextNumber(); ++number) {
        const Range own = design_.at<ElementHeader>(number).range;
        if (own == Range(DgnRange{}) && isAmong(typeOf(number), {kKnotType, kWeightType, kBoundaryType})) {
            borrowers.push_back(number);
        } else if (typeOf(number) != kTagDataType) {
            range.merge(own);
        }
    }
    design_.at<ElementHeader>(header).range = range;
    for (const u32 number : borrowers) design_.at<ElementHeader>(number).range = range;
}

// Sets bit n for level n and for class n. A line on level 4 and a shape on level 5, both of class
// 0, give the levels 16 + 32 = 48 and the classes 1.
void DesignBuilder::closeMasks(u32 header) {
    u64 levels = 0;
    u16 classes = 0;
    for (u32 number = header + 1; number < nextNumber(); ++number) {
        const DisplayHeader& component = design_.at<DisplayHeader>(number);
        levels |= u64{1} << (component.header.prefix.identity & ElementPrefix::kLevelMask);
        classes |= static_cast<u16>(1 << (component.appearance.classAndProperties & Appearance::kClassMask));
        // A shared cell's contents do not follow its instance, so its levels can be learned only
        // from the instance's own mask.
        if (isAmong(typeOf(number), {kCellType, kSharedCellType})) levels |= design_.at<CellMasks>(number).levelMask;
    }
    CellMasks& masks = design_.at<CellMasks>(header);
    // Bit 0 comes from headers on level 0, such as those that `cell` makes, and is no level of the
    // contents.
    masks.levelMask = levels & ~u64{1};
    masks.classMask = classes;
}

int DesignBuilder::typeOf(u32 number) {
    return (design_.at<ElementPrefix>(number).identity & ElementPrefix::kTypeMask) >> ElementPrefix::kTypeShift;
}

// Headers still open are not closed here. The marker's offset is pushed last, so its number equals
// the count of offsets. The builder is left empty, without even the opening elements, and should
// not be used again.
Design DesignBuilder::finish() {
    design_.offsets.push_back(static_cast<u32>(design_.bytes.size()));
    design_.bytes.resize(design_.bytes.size() + kWordSize);
    design_.at<ul16>(design_.markerNumber()) = kEndOfDesignWord;
    return std::exchange(design_, {});
}

// ---- Pieces ----

Range DesignBuilder::box(const std::vector<Point>& points) const {
    Range range = kEmptyRange;
    for (const Point& point : points) range.merge({point, point});
    if (!is3d()) {
        range.low[kZ] = kMinCoordinate;
        range.high[kZ] = kMaxCoordinate;
    }
    return range;
}

std::vector<u8> DesignBuilder::coordinates(const std::vector<Point>& points) const {
    ByteBuffer bytes;
    for (const auto& [x, y, z] : points) {
        is3d() ? bytes.append(DgnPoint3d{x, y, z}) : bytes.append(DgnPoint2d{x, y});
    }
    return bytes.release();
}

Element DesignBuilder::line(const Point& start, const Point& end) const {
    return Element(kLineType).appendBytes(coordinates({start, end})).range(box({start, end}));
}

// The count is a 16-bit word, so there can be at most 65,535 points.
Element DesignBuilder::vertexList(int type, const std::vector<Point>& points) const {
    return Element(type)
        .append(ul16(static_cast<u16>(points.size())))
        .appendBytes(coordinates(points))
        .range(box(points));
}

Element DesignBuilder::countedHeader(int type) const {
    // The eight zero bytes are a linkage, so such a header has the attribute bit even without a
    // user linkage. The element count stays zero until `close`.
    return Element(type).sized(sizeof(CountedComplexHeader)).linkage(ul64{});
}

Element DesignBuilder::cell(std::string_view name) const {
    return Element(kCellType, 0, CellMasks{.name = cellName(name)}).sized(is3d() ? kCellSize3d : kCellSize2d);
}

Element DesignBuilder::libraryCell(std::string_view name) const {
    // `put` only overwrites, so the size has to come first.
    return Element(kLibraryCellType, 0).sized(kLibraryCellSize).put(kLibraryNameOffset, cellName(name));
}

}  // namespace qrx::test
