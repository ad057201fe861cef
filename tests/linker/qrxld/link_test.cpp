// Links of hand-made modules, with every word of the image accounted for.
#include <functional>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "linker/qrxar/qrxar.h"
#include "linker/qrxdf/qrxdf.h"
#include "linker/qrxld/module_builder.h"
#include "linker/qrxld/qrxld.h"
#include "objfmt/app_image.h"
#include "objfmt/pist_table.h"
#include "platform/path.h"
#include "rsc/format.h"
#include "tools/text_format.h"

namespace qrx::test {
namespace {

using enum SymbolKind;
using Words = std::vector<i32>;

class Link : public testing::Test {
protected:
    // Leaves what the program said, without its banner, in `said`.
    int run(Program program, const std::vector<std::string>& words) {
        const Outcome outcome = runProgram(program, words);
        // Without a line end find() gives npos, and npos + 1 is 0, so the whole output is kept.
        said = outcome.output.substr(outcome.output.find('\n') + 1);
        return outcome.status;
    }

    int link(std::vector<std::string> words) {
        words.emplace_back("-aout");
        const int status = run(ld::qrxld_main, words);
        // A failed link must leave no output, not even the one from an earlier link in the same
        // test.
        EXPECT_EQ(path_exists("out.qa"), status == 0);
        application_ = readFile("out.qa");
        header = image().read<AppImageHeader>(0).value_or(AppImageHeader{});
        return status;
    }

    void compileInterface(const std::string& name, std::string_view text) {
        writeFile(name + ".dls", text);
        ASSERT_EQ(run(df::qrxdf_main, {name + ".dls"}), 0) << said;
    }

    // Offsets in the image header count from behind the resource header, so that is cut off first.
    // The views handed out from here point into `application_` and last until the next link().
    ByteView image() const { return ByteView(bytesOfText(application_)).clip(sizeof(RscFileHeader)); }
    std::string_view textAt(const Extent& extent) const { return extent.in(image()).value().chars(); }

    Words wordsAt(const Extent& extent) const {
        const auto words = extent.in(image()).value().records<il32>();
        return {words.begin(), words.end()};
    }

    std::string said;
    AppImageHeader header;

private:
    ScratchFolder folder_;
    std::string application_;
};

TEST_F(Link, EveryPartOfTheImageIsInItsPlace) {
    // In the code, a symbol's places form a chain: each word holds the offset of the next place,
    // and -1 ends it. `shared` starts at 8, which holds 4, which holds -1. In the data, the chains
    // run through `dataChains` instead, by byte offset in that table, so 8 means the second entry
    // and the data words stay free for an addend.
    ModuleBuilder first{.code = {0x11, -1, 4, -1}, .data = {3, 0, 0x22}, .uninitialisedSize = 1};
    first.header.mainOffset = 0;
    first.header.stackNeed = 3000;
    first.dataChains = {{0, -1}, {4, -1}};
    first.commands = {{0x100, 0}};
    first.symbol("go", Function, kSymbolGlobal | kSymbolDefined | kSymbolCommand).dataChain = 8;
    ObjectSymbol& shared = first.refer("shared", UninitialisedData);
    shared.codeChain = 8;
    shared.dataChain = 0;
    first.refer("far", Function).codeChain = 12;
    first.write("first.qo");

    ModuleBuilder second{.code = {-1, -1}, .data = {0x33, 0x44}, .uninitialisedSize = 12, .classList = {4}};
    // The stack needs are not summed: two modules with 3000 each give 4000 in the image.
    second.header.stackNeed = 3000;
    second.header.version = {1, 2, 0x304};
    second.define("far", Function, 4);
    second.define("shared", InitialisedData, 4);
    // Lies 8 into this module's uninitialised data, which starts at 40, so its place in the code
    // receives 48.
    second.symbol("own", UninitialisedData, kSymbolStatic | kSymbolDefined, 8).codeChain = 0;
    second.write("second.qo");

    ASSERT_EQ(link({"first", "second", "-go"}), 0) << said;
    EXPECT_EQ(said, "");

    // The code starts at 8 and 24, the data at 8 and 24, and the uninitialised data at 32 and 40.
    EXPECT_EQ(wordsAt(header.code), (Words{0, 0, 0x11, 28, 28, 28, 48, -1}));
    // `shared` lies 4 into the second module's data, at 24 + 4 = 28, and the 3 found in the word
    // is added. The next word receives the code address of `go`, which is 8.
    EXPECT_EQ(wordsAt(header.data), (Words{0, 0, 28 + 3, 8, 0x22, 0, 0x33, 0x44}));
    EXPECT_EQ(wordsAt(header.dataToData), Words{8});
    // Places are listed in the order of the chain, not sorted: offsets 8 and 4 of the first module
    // become 16 and 12.
    EXPECT_EQ(wordsAt(header.codeToData), (Words{16, 12, 24}));
    EXPECT_EQ(wordsAt(header.dataToCode), Words{12});
    EXPECT_EQ(wordsAt(header.codeToCode), Words{20});
    EXPECT_EQ(wordsAt(header.oqrxLists[1]), Words{28});
    EXPECT_EQ(wordsAt(header.commands), (Words{0x100, 8}));
    EXPECT_EQ(wordsAt(header.commandNames), (Words{8, 0, 'g' + 'o'}));
    EXPECT_EQ(textAt(header.nameTable), std::string_view("go\0", 3));

    // clang-format off
    EXPECT_EQ(wordsAt({0, sizeof header}), (Words{
        0x71696E74, 0x00010005, 12, 0x03040201,
        216, 32,  248, 32, 56,                      // segments
        288, 8,  296, 12,  308, 3,                  // commands
        0, 0,  311, 4,  8, 4000,  0, 0, 0, 0,       // debugger area, a place list, main and the stack
        288, 0,  315, 12,  327, 4,  331, 4,         // imports and place lists
        0x70, 0,  0, 0,  288, 0,  0, 0,  0, 0,      // flags and load-time tables
        0, 0,  339, 0,  3,  0, 0,  335, 4,  0, 0}));  // exports and the object dialect's lists
    // clang-format on
}

TEST_F(Link, AShortHeaderHasItsDataChainsInTheData) {
    for (const u8 format : {u8{5}, u8{6}, u8{7}}) {
        ModuleBuilder module{.code = {0}, .data = {-1, 7, 0}};
        // Without kModuleHeaderComplete the module gets the short header, and its chain runs
        // through the data words themselves: `v` starts at 8, which holds 0, where -1 ends it.
        // Both places, 16 and 8 in the image, receive 8 + 4 = 12, the address of `v`.
        module.header.flags = 0;
        module.header.moduleFormat = format;
        module.header.builtinLevel = 9;
        module.header.mainOffset = 0;
        module.define("v", InitialisedData, 4).dataChain = 8;
        module.write("old.qo");

        ASSERT_EQ(link({"old", "-csoff", "-r-"}), 0) << said;
        EXPECT_EQ(wordsAt(header.data), (Words{0, 0, 12, 7, 12, 0}));
        EXPECT_EQ(wordsAt(header.dataToData), (Words{16, 8}));
        EXPECT_EQ(header.hasFormat7Module, format == 7);
        EXPECT_EQ(header.builtinLevel, 9);
        EXPECT_EQ(header.flags, 0U);
        EXPECT_EQ(header.version, (ModuleVersion{5, 5, 0}));
    }
}

TEST_F(Link, ImportsAndBuiltInsAreLeftToTheLoader) {
    compileInterface("dlm", "%Version 9\n%Functions\nunused f(ext)\n%Variables\nv");
    compileInterface("idle", "%Functions\nunused");
    compileInterface("host", "%InterfaceType builtinSymbols\n%Functions\nh");
    compileInterface("lib", "%InterfaceType qrxLib\n%Variables\nw");
    // The chain of `f` runs from 4 to 0 and becomes the places 12 and 8 in the import list. These
    // words are zero in the image, as the loader has to fill them in. `unused` and the whole of
    // `idle` are absent from the list, since the module does not refer to them, whereas `w` is
    // listed without a single place.
    ModuleBuilder module{.code = {-1, 0, -1, -1}, .data = {0, 0}, .dataChains = {{4, -1}, {0, -1}}};
    module.header.mainOffset = 0;
    module.refer("f", NativeFunction).codeChain = 4;
    module.refer("v", NativeVariable).dataChain = 0;
    module.refer("h", Function).codeChain = 8;
    module.refer("w", UninitialisedData);
    // The loader supplies the address, so the name goes into the load-time tables with its places:
    // 20 in the code and, through the second chain entry, 8 in the data.
    ObjectSymbol& builtin = module.define("abs", Builtin, 40);
    builtin.codeChain = 12;
    builtin.dataChain = 8;
    module.write("m.qo");

    ASSERT_EQ(link({"m", "dlm.dlo", "idle.dlo", "host.dlo", "lib.dlo"}), 0) << said;
    EXPECT_EQ(header.flags, 0xB1U);
    EXPECT_EQ(wordsAt(header.code), Words(6, 0));
    // Reads the first four bytes as a word, so that the padded names can stand among the numbers
    // of the expected list.
    const auto text = [](const char(&bytes)[5]) { return *ByteView(bytesOf(bytes)).read<il32>(0); };
    // clang-format off
    EXPECT_EQ(wordsAt(header.imports), (Words{
        1, 3,
        9, 0, 0, 2, 308, 64, 0, 32, 52,  4, 8, -1, 0,  10, 10, 3, -1,  12, 8, -1, 12, -1,
            text("dlm\0"), text("ext\0"), text("f\0v\0"),
        0, 1, 0, 1, 408, 32, 0, 16, 24,  5, 5, -1, 0,  16, -1,  text("host"), text("\0h\0\0"),
        0, 2, 0, 1, 476, 24, 0, 16, 16,  4, 4, -1, -1,  text("lib\0"), text("w\0\0\0")}));
    // clang-format on
    EXPECT_EQ(wordsAt(header.loadTimePlaces), (Words{20, -1, 8, -1}));
    EXPECT_EQ(wordsAt(header.loadTimeNames), Words{text("abs\0")});
    EXPECT_EQ(wordsAt(header.loadTimeEntries), (Words{0, 0, 2, 0}));

    // The word at the place of `v` now holds 4, an addend to an address that the linker does not
    // know.
    module.data[1] = 4;
    module.write("m.qo");
    EXPECT_EQ(link({"m", "dlm.dlo", "host.dlo", "lib.dlo"}), 1);
    EXPECT_EQ(said, "### m.qo: The address of imported symbol v cannot have an offset in an initializer.\n"
                    "Unrecoverable errors detected.  Output file not created.\n");
}

TEST_F(Link, ExportsAreFoundThroughTheirStringTable) {
    compileInterface("exports", "%InterfaceType qrxLib\n%Variables\nv\n%Functions\nalias(f)");
    ModuleBuilder module{.code = {0, 0}, .data = {0}, .uninitialisedSize = 8};
    module.header.mainOffset = 0;
    module.define("hidden", Function);
    module.define("f", Function, 4);
    module.define("v", UninitialisedData, 4);
    module.write("m.qo");

    ASSERT_EQ(link({"m", "-eexports.dlo"}), 0) << said;
    EXPECT_EQ(header.flags, 0x38U);
    // `f` lies at 8 + 4 = 12 in the code. The data takes 4 bytes from 8 on, the uninitialised part
    // starts at 16 after padding, and so `v` lies at 20.
    EXPECT_EQ(wordsAt(header.exports), (Words{5, 12, 3, 20}));
    std::optional<PistTable> names = pistUtil_openImage(*header.exportNames.in(image()));
    ASSERT_TRUE(names);
    EXPECT_EQ(names->buckets.size(), 97U);
    EXPECT_EQ(names->entries.size(), 2U);
    // The word kept with a name is the index of its pair in the exports. The function comes first
    // there, although the interface lists the variable first, so `v` has 1.
    EXPECT_EQ(pistUtil_find(*names, "v")->userWord, 1U);
}

TEST_F(Link, TheDebugLevelChoosesTheSections) {
    ModuleBuilder module{.code = {0}, .data = {0}, .uninitialisedSize = 4};
    module.write("bare.qo");
    module.header.mainOffset = 0;
    module.debugSections = {"name", "type", "memb", "symb", "scop", "line"};
    module.write("m.qo");

    ASSERT_EQ(link({"m", "bare"}), 0) << said;
    // A section left out at this level keeps its entry, with size 0 and the offset at which it
    // would begin: the name section at 56 is followed by three empty ones at 60.
    EXPECT_EQ(wordsAt({header.debugArea.offset, 80}),
              (Words{0, 8, 11, 8, 24, 68, /**/ 0, 77, 56, 4, 60, 0, 60, 0, 60, 0, 60, 4, 64, 4}));
    EXPECT_EQ(textAt({header.debugArea.offset + 80, 12}), "namescopline");
    // `bare` has no debug sections, yet it gets a record, whose entries are all empty.
    EXPECT_EQ(wordsAt({header.debugArea.offset + 92, header.debugArea.size - 92}),
              (Words{1, 12, 15, 16, 32, 56, /**/ 0, 0, 56, 0, 56, 0, 56, 0, 56, 0, 56, 0, 56, 0}));

    ASSERT_EQ(link({"m", "-g"}), 0) << said;
    EXPECT_EQ(textAt({header.debugArea.offset + 80, header.debugArea.size - 80}), "nametypemembsymbscopline");
}

TEST_F(Link, DamageIsFatalAndNamesItsModule) {
    // Each change breaks the sound module built in the loop below. The word at 0 ends the code
    // chain of `f`: a 4 there leads back to the start, and a 5 leads to no whole word of the 8
    // bytes. The symbol repeated three times is copied first, because assign() must not be given
    // an element of the vector it replaces.
    const std::pair<std::function<void(ModuleBuilder&)>, std::string> cases[] = {
        {[](auto& m) { m.header.formatLevel = 3; }, "Bad version number"},
        {[](auto& m) { m.header.moduleFormat = 8; }, "Bad version number"},
        {[](auto& m) { m.header.mainOffset = 8; }, "Damaged object file: its entry point lies outside its code."},
        {[](auto& m) {
             m.commands.emplace_back(CommandTableEntry{1, 8});
         },
         "Damaged object file: a command lies outside its code."},
        {[](auto& m) { m.symbols[0].value = 8; }, "Damaged object file: a symbol lies outside its segment."},
        {[](auto& m) { m.symbols[0].nameOffset = 2; }, "Damaged object file: a name lies outside its name space."},
        {[](auto& m) { m.define("v", InitialisedData).size = 5; },
         "Damaged object file: a symbol lies outside its segment."},
        {[](auto& m) { m.symbol("v", UninitialisedData, kSymbolStatic, -1); },
         "Damaged object file: a symbol lies outside its segment."},
        {[](auto& m) { m.symbols.assign(3, ObjectSymbol(m.refer(std::string(200, 'n'), Function))); },
         "Damaged object file: its names overlap."},
        {[](auto& m) { m.classList.push_back(4); }, "Invalid OQRX initializer information."},
        {[](auto& m) { m.code[0] = 4; }, "Damaged object file: a reference chain loops."},
        {[](auto& m) { m.code[0] = 5; }, "Damaged object file: a reference chain leaves its segment."},
        {[](auto& m) { m.dataChains[0].previous = 0; }, "Damaged object file: a reference chain loops."},
        {[](auto& m) { m.dataChains[0].previous = 8; }, "Damaged object file: a data chain leaves its table."},
        {[](auto& m) { m.dataChains[0].dataOffset = 1; }, "Damaged object file: a reference chain leaves its segment."},
        {[](auto& m) { m.uninitialisedSize = 0x7FFFFFF0; }, "The application is too large."},
        {[](auto& m) { m.symbol("x", NativeVariable, kSymbolStatic); }, "Second pass encountered null link symbol"},
    };
    for (const auto& [damage, message] : cases) {
        ModuleBuilder module{.code = {-1, 0}, .data = {0}, .dataChains = {{0, -1}}};
        ObjectSymbol& function = module.define("f", Function);
        function.codeChain = 4;
        function.dataChain = 0;
        // Comes after the fields of `function` are set, since a change may add symbols and so move
        // the vector that the reference points into.
        damage(module);
        module.write("m.qo");
        EXPECT_EQ(link({"m"}), 1);
        EXPECT_EQ(said, "### m.qo: " + message + "\nFatal error: aborting\n");
    }
}

// The members in the order in which rounds over the directory would pull them. Member n defines the name n.
Words pulledByRounds(const std::vector<Words>& needs, i32 firstWanted) {
    // The set grows while a round is running, so a need with a higher number is met in the same
    // round and one with a lower number waits for the next. If 17 needs 3 and 20, and these need
    // nothing, the order is 17, 20, 3.
    std::set<i32> wanted{firstWanted};
    Words pulled;
    // Goes on until a round adds nothing. The start value 1 differs from the size 0 and so lets
    // the first round in. `firstWanted` must be the number of a member, or the list would stay
    // empty and the loop would not end.
    for (size_t before = 1; std::exchange(before, pulled.size()) != pulled.size() || pulled.empty();) {
        for (i32 member = 0; member < std::ssize(needs); ++member) {
            if (!wanted.contains(member) || std::count(pulled.begin(), pulled.end(), member)) continue;
            pulled.push_back(member);
            wanted.insert(needs[size_t(member)].begin(), needs[size_t(member)].end());
        }
    }
    return pulled;
}

TEST_F(Link, MembersArePulledInTheOrderOfRoundsOverTheDirectory) {
    constexpr i32 kMembers = 30;
    std::mt19937 random(3);
    for (int trial = 0; trial < 10; ++trial) {
        std::vector<Words> needs;
        std::vector<std::string> addition{"a", "lib.ql"};
        for (i32 member = 0; member < kMembers; ++member) {
            // The only code word is the member's own number, so the code of the image, after its
            // lead, lists the members in the order in which they were linked.
            ModuleBuilder module{.code = {member}};
            module.define(std::to_string(member), Function);
            needs.push_back({i32(random() % kMembers), i32(random() % kMembers)});
            for (const i32 need : needs.back()) module.refer(std::to_string(need), Function);
            module.write(addition.emplace_back(text_format("%d.qo", member)));
        }
        ASSERT_EQ(run(ar::qrxar_main, addition), 0) << said;
        // Has no code of its own, which would otherwise show up among the numbers of the members.
        ModuleBuilder root;
        root.refer("17", Function);
        root.write("root.qo");

        ASSERT_EQ(link({"root", "lib.ql"}), 0) << said;
        EXPECT_EQ(wordsAt({header.code.offset + kSegmentLead, header.code.size - kSegmentLead}),
                  pulledByRounds(needs, 17));
    }
}

}  // namespace
}  // namespace qrx::test
