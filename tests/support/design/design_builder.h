// Makes sound design files, element by element:
//
//     DesignBuilder builder(DesignKind::Design2d);                 // elements 1 to 3
//     builder.add(builder.line({0, 0}, {10, 20}).colour(3));       // 4
//     builder.open(builder.countedHeader(kComplexChainType));      // 5
//     builder.add(builder.line({0, 0}, {5, 5}));                   // 6
//     builder.close();
//     Design design = builder.finish();
//
// It shares the editor's records but none of its calculations, so what it makes can be used to test them.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "kez/elements/element_format.h"

namespace qrx::test {

// An element under construction. Its length word, index to attributes and attribute bit follow from what it is given.
class Element {
public:
    // A display header, with the data still to come.
    explicit Element(int type, int level = 1);

    // A record that begins with the display header, or with the element header (see `bare`).
    template <DiskRecord Record>
    Element(int type, int level, const Record& record) : Element(type, level) {
        data_.resize(std::max(sizeof record, data_.size()));
        data_.put(0, record);
    }

    template <DiskRecord Record>
    Element& append(const Record& record) {
        return appendBytes(bytesOf(record));
    }
    Element& appendBytes(ByteView bytes);

    // Fills the data up with zeros.
    Element& sized(size_t dataSize);

    // Overwrites data that is there.
    template <DiskRecord Record>
    Element& put(size_t offset, const Record& record) {
        data_.put(offset, record);
        return *this;
    }

    template <DiskRecord Record>
    Element& linkage(const Record& record) {
        linkages_.append(record);
        return *this;
    }

    // A user linkage of these data words, filled up to a multiple of four words.
    Element& userLinkage(u16 userId, std::initializer_list<u16> words = {});

    // The element has no display header: its bytes from 28 on are data.
    Element& bare();

    Element& level(int value);
    Element& range(const kez::Range& value);
    Element& group(u16 value);
    Element& elementClass(u16 value);
    Element& properties(u16 mask);
    Element& colour(u8 value);
    Element& weight(int value);
    Element& style(int value);

    int type() const { return type_; }
    std::vector<u8> bytes() const;

private:
    kez::DisplayHeader& header();
    kez::Appearance& appearance();

    int type_;
    int level_;
    bool bare_ = false;
    ByteBuffer data_;
    ByteBuffer linkages_;
};

// A finished file, to be written or damaged.
struct Design {
    std::vector<u8> bytes;
    std::vector<u32> offsets;  // of the elements, and last of the marker

    u32 offsetOf(u32 number) const { return offsets.at(number - 1); }
    u32 markerNumber() const { return static_cast<u32>(offsets.size()); }
    std::string_view chars() const { return ByteView(bytes).chars(); }

    // The record at an offset in an element.
    template <DiskRecord Record>
    Record& at(u32 number, size_t offset = 0) {
        return MutableByteView(bytes).records<Record>(offsetOf(number) + offset, 1).value().front();
    }
};

enum class DesignKind { Design2d, Design3d, Library2d, Library3d };

// The header of a design file has working units of 10 "mm" to the "cm" and 1000 to the "mm", and these counters.
inline constexpr u16 kBuiltGrafic = 1000;
inline constexpr u16 kBuiltCanode = 100;

class DesignBuilder {
public:
    // Starts with the elements that such a file must begin with.
    explicit DesignBuilder(DesignKind kind);

    bool is3d() const { return kind_ == DesignKind::Design3d || kind_ == DesignKind::Library3d; }

    // Each answers the element's number. An element between open and close gets the complex bit.
    u32 add(const Element& element);
    u32 open(const Element& header);

    // Gives the innermost open header what its type takes from its components: words in description, range, count,
    // class and level masks. B-spline data without a range of its own gets the header's.
    void close();

    // Adds the marker.
    Design finish();

    // ---- Pieces in the file's dimension. In 2D, z is left out ----

    // The box round the points. In 2D its z reaches from the least to the greatest value.
    kez::Range box(const std::vector<kez::Point>& points) const;
    std::vector<u8> coordinates(const std::vector<kez::Point>& points) const;

    Element line(const kez::Point& start, const kez::Point& end) const;

    // A line string, a shape or another type that has a count and its points.
    Element vertexList(int type, const std::vector<kez::Point>& points) const;

    // Of a complex chain or shape.
    Element countedHeader(int type) const;

    Element cell(std::string_view name) const;
    Element libraryCell(std::string_view name) const;

private:
    void addDesignOpening();
    void closeRange(u32 header);
    void closeMasks(u32 header);
    int typeOf(u32 number);
    u32 nextNumber() const { return static_cast<u32>(design_.offsets.size()) + 1; }

    DesignKind kind_;
    Design design_;
    std::vector<u32> open_;
};

}  // namespace qrx::test
