#include "random_source.h"

#include <array>
#include <random>
#include <vector>

#include "tools/text_format.h"

namespace qrx::test {

namespace {

constexpr std::array kScalarNames{"char", "unsigned char", "short", "unsigned short", "long", "unsigned", "double"};
constexpr int kDeepest = 4;
constexpr int kResourcesPerClass = 3;
constexpr int kVariable = -1;

struct Shape {
    enum class Kind { Scalar, Constant, BitField, Array, Struct };

    Kind kind = Kind::Scalar;
    std::string type;          // the specifier that declares one
    std::string suffix;        // what follows the declared name
    int count = 0;             // an array's length or a bit field's width
    std::vector<Shape> parts;  // the members, or the element

    bool takesInitialiser() const { return kind != Kind::Constant && (kind != Kind::BitField || count > 0); }
};

class Generator {
public:
    explicit Generator(u32 seed) : random_(seed) {}

    std::string source(int classCount, std::string_view layoutPragma) {
        for (int number = 1; number <= classCount; ++number) {
            const Shape shape = named(anyShape(kDeepest));
            text_ += text_format("resourceclass %s %d;\n", shape.type, number);
            text_ += text_format("#pragma pushDataProps\n#pragma %s\n", layoutPragma);
            for (int id = 1; id <= kResourcesPerClass; ++id) {
                text_ += text_format("%s %d = %s;\n", shape.type, id, value(shape));
            }
            text_ += "#pragma popDataProps\n";
        }
        return text_;
    }

private:
    int below(size_t limit) { return static_cast<int>(random_() % limit); }
    bool oneIn(size_t chances) { return below(chances) == 0; }

    Shape named(Shape shape) {
        const std::string name = text_format("T%d", ++names_);
        text_ += text_format("typedef %s %s%s;\n", shape.type, name, shape.suffix);
        shape.type = name;
        shape.suffix.clear();
        return shape;
    }

    Shape anyShape(int depth) {
        const int choice = below(kDeepest + 2);
        if (choice > depth || depth == 0) return scalar();
        return oneIn(2) ? array(depth) : structure(depth);
    }

    Shape scalar() {
        Shape shape;
        shape.type = kScalarNames[static_cast<size_t>(below(kScalarNames.size()))];
        return shape;
    }

    Shape array(int depth) {
        Shape element = anyShape(depth - 1);
        if (element.suffix.starts_with("[]") || oneIn(4)) element = named(element);
        const int count = oneIn(2) ? kVariable : 1 + below(3);
        const std::string dimension = count == kVariable ? "[]" : text_format("[%d]", count);
        return {Shape::Kind::Array, element.type, dimension + element.suffix, count, {element}};
    }

    Shape structure(int depth) {
        Shape shape{Shape::Kind::Struct, "struct {", "", 0, {}};
        for (int groups = 1 + below(4); groups > 0; --groups) {
            if (oneIn(6)) {
                addBitFieldUnit(shape.parts);
            } else {
                shape.parts.push_back(anyShape(depth - 1));
            }
            if (oneIn(12)) shape.parts.push_back({Shape::Kind::Constant, scalar().type, "", 0, {}});
            if (oneIn(20)) shape.parts.push_back(bitField(unitType(16 << below(2)), 0));
        }
        for (const Shape& member : shape.parts) {
            shape.type += text_format(" %s %s%s;", member.type, memberName(member), member.suffix);
        }
        shape.type += " }";
        return shape;
    }

    std::string memberName(const Shape& member) {
        if (member.kind == Shape::Kind::Constant) return text_format("%d", 1 + below(100));
        return member.takesInitialiser() ? text_format("m%d", ++names_) : "";
    }

    static const char* unitType(int bits) { return bits == 16 ? "unsigned short" : "unsigned long"; }

    static Shape bitField(const char* type, int width) {
        return {Shape::Kind::BitField, type, text_format(":%d", width), width, {}};
    }

    void addBitFieldUnit(std::vector<Shape>& members) {
        const int bits = 16 << below(2);
        for (int left = bits; left > 0; left -= members.back().count) {
            members.push_back(bitField(unitType(bits), 1 + below(static_cast<size_t>(left))));
        }
    }

    std::string value(const Shape& shape) {
        if (shape.kind == Shape::Kind::Array) return arrayValue(shape);
        if (shape.kind != Shape::Kind::Struct) return number(shape);
        std::string list = "{";
        for (const Shape& member : shape.parts) {
            if (member.takesInitialiser()) list += value(member) + ", ";
        }
        return list + "}";
    }

    std::string arrayValue(const Shape& shape) {
        const Shape& element = shape.parts.front();
        const int count = shape.count == kVariable ? below(4) : shape.count;
        if (element.kind == Shape::Kind::Scalar && element.type.ends_with("char") && oneIn(2)) {
            return '"' + std::string("abc", static_cast<size_t>(count)) + '"';
        }
        std::string list = "{";
        for (int index = 0; index < count; ++index) list += (index > 0 ? ", " : "") + value(element);
        return list + "}";
    }

    // Every byte of a number tells, so that none can be misplaced unseen.
    std::string number(const Shape& shape) {
        const auto bits = static_cast<u32>(random_());
        if (shape.type == "double") return text_format("%d.%u", static_cast<i32>(bits), random_());
        return text_format("%#x", bits | 0x01010101);
    }

    std::mt19937 random_;
    std::string text_;
    int names_ = 0;
};

}  // namespace

std::string randomResourceSource(u32 seed, int classCount, std::string_view layoutPragma) {
    return Generator(seed).source(classCount, layoutPragma);
}

}  // namespace qrx::test
