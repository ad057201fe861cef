// The compiler lays data out, and writes the definitions by which the library's engine finds it again. These tests hold
// the two against each other: in whatever format a source is compiled, it must come back as a native compile has it.
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "random_source.h"
#include "rsc/format.h"
#include "rsctools/qrxra/qrxra.h"
#include "rsctools/qrxrc/qrxrc.h"
#include "support/scratch.h"
#include "tools/text_format.h"

namespace qrx::test {
namespace {

using Resources = std::map<std::pair<u32, i32>, std::string>;

// The data as stored, but for the zeros at the end: a conversion may pad there.
Resources storedResources(const std::string& path) {
    const std::string contents = readFile(path);
    const ByteView file = bytesOfText(contents);
    const RscTablePlace table = file.read<RscFileHeader>(0).value().typeTable;
    const std::span<const RscClassEntry> types = file.records<RscClassEntry>(table.offset, table.count).value();
    Resources resources;
    for (const RscClassEntry& type : types) {
        if (type.type == kDataDefType) continue;
        const std::span<const RscIndexRecord> index =
            file.records<RscIndexRecord>(type.indexOffset, type.recordCount).value();
        for (const RscIndexRecord& record : index) {
            const std::string_view data = file.slice(record.dataOffset, record.dataSize).value().chars();
            resources[{type.type, record.id}] = data.substr(0, data.find_last_not_of('\0') + 1);
        }
    }
    return resources;
}

constexpr int kClasses = 200;

// Another one, for a longer search: --gtest_random_seed=N
u32 seed() { return static_cast<u32>(GTEST_FLAG_GET(random_seed)); }

class RoundTrip : public testing::Test {
protected:
    static void run(Program program, const std::vector<std::string>& words) {
        const Outcome outcome = runProgram(program, words);
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        EXPECT_EQ(outcome.output.find("source.r("), std::string::npos) << outcome.output;
    }

    std::string compile(std::string_view format) {
        const std::string path = newPath();
        run(rc::qrxrc_main, {text_format("-f%s", format), "-o" + path, "source.r"});
        return path;
    }

    std::string convert(const std::string& input, std::string_view format) {
        const std::string path = newPath();
        run(ra::qrxra_main, {text_format("-f%s", format), "-o" + path, input});
        return path;
    }

    void expectRoundTrips(const std::string& source) {
        writeFile("source.r", source);
        const std::string native = compile("native");
        const Resources expected = storedResources(native);
        ASSERT_FALSE(expected.empty());

        std::set<DataFormatId> seen;
        for (const DataFormatRow& row : dataFmt_table()) {
            if (!seen.insert(row.format.id).second) continue;
            SCOPED_TRACE(row.name);
            const std::string compiled = compile(row.name);
            expectResources(convert(compiled, "native"), expected, "compiled in the format");
            expectResources(convert(convert(native, row.name), "native"), expected, "converted to the format");
            if (row.format.id == DataFormatId::Version4) continue;  // it has no definitions to go on with
            expectResources(convert(convert(compiled, row.name), "native"), expected, "merged within the format");
            expectResources(convert(convert(compiled, "mac"), "native"), expected, "taken through a third format");
        }
    }

    static void expectResources(const std::string& path, const Resources& expected, std::string_view route) {
        Resources found = storedResources(path);
        ASSERT_EQ(found.size(), expected.size()) << route;
        for (const auto& [key, data] : expected) {
            ASSERT_EQ(found[key], data) << route << ": class " << key.first << ", id " << key.second;
        }
    }

private:
    std::string newPath() { return text_format("file%d.rsc", ++files_); }

    ScratchFolder folder_;
    int files_ = 0;
};

TEST_F(RoundTrip, ShapesWhereLayoutAndDefinitionEasilyDisagree) {
    const std::pair<const char*, const char*> shapes[] = {
        {"struct {long a; double v[];} T", "{1, {2.5, -3.25}}"},
        {"struct {char s[];} T[]", R"({{"a"}, {"bcdef"}, {"g"}})"},
        {"struct {char m[2][3]; long x;} T", "{{{1, 2, 3}, {4, 5, 6}}, 7}"},
        {"struct {char s[]; double d;} T", R"({"abcde", 1.5})"},
        {"struct {double v[]; char c;} T", "{{}, 1}"},
        {"struct {struct {long n; char s[];} a; short b;} T", R"({{1, "ab"}, 2})"},
        {"struct {struct {double d;} v[]; char c;} T", "{{}, 1}"},
        {"struct {double v[][2]; char c;} T", "{{}, 1}"},
        {"char Text[]; typedef struct {Text three[3]; double d;} T", R"({{"a", "bcdef", ""}, 4.0})"},
        {"struct {char s[]; unsigned short a:3, b:13; unsigned c:20, d:12; char e;} T", R"({"ab", 1, 2, 3, 4, 5})"},
        {"struct later Two[2]; struct later {char s[];}; typedef struct {Two two; double d;} T",
         R"({{{""}, {"abcd"}}, 4.0})"},
        {"struct {char a; unsigned :0; char b; unsigned c:32, :0;} T[2]", "{{1, 2, 3}, {4, 5, 6}}"},
    };
    std::string source;
    int number = 0;
    for (const auto& [type, value] : shapes) {
        ++number;
        source += text_format("#undef T\n#define T T%d\ntypedef %s;\nresourceclass T %d;\nT 1 = %s;\n", number, type,
                              number, value);
    }
    expectRoundTrips(source);
}

TEST_F(RoundTrip, RandomShapes) { expectRoundTrips(randomResourceSource(seed(), kClasses)); }

// The structures keep their offsets, while all that is placed as it comes follows the pragma.
TEST_F(RoundTrip, LayoutChangedBetweenTypesAndResources) {
    writeFile("source.r", randomResourceSource(seed(), kClasses));
    const Resources expected = storedResources(compile("native"));
    for (const char* pragma : {"pcData", "macData", "sparcData", "longAlign 1", "shortAlign 1", "doubleAlign 2"}) {
        writeFile("source.r", randomResourceSource(seed(), kClasses, pragma));
        for (const char* format : {"sparc", "mac", "pc"}) {
            expectResources(convert(compile(format), "native"), expected, text_format("%s, %s", format, pragma));
        }
    }
}

}  // namespace
}  // namespace qrx::test
