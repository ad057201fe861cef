/*
 * Checks how a command line becomes a command with its settings, value and block selection, and
 * what a refused line yields instead. The fixture's tests send text through grammar_parseCommand
 * and compare the returned status and block, or the captured terminal output. Input, terminal and
 * message facilities are set up through free functions, so the fixture prepares them before a test
 * body and undoes its input diversion afterwards. Escape handling is tested without that setup,
 * and the last test runs the examples of the help library through the same parser.
 */
#include "kez/commands/grammar.h"

#include <gtest/gtest.h>

#include "kez/commands/editor_messages.h"
#include "kez/commands/grammar_texts.h"
#include "kez/commands/message_overrides.h"
#include "kez/commands/reports.h"
#include "kez/support/fs_status.h"
#include "kez/support/terminal.h"
#include "platform/standard_input.h"
#include "support/scratch.h"
#include "tools/str_util.h"

namespace qrx::kez {
namespace {

class GrammarTest : public testing::Test {
protected:
    GrammarTest() {
        mgx_registerFacilities();
        term_init(TermRequest::Console);
        term_options().clear(Option::Page);
        // An empty, non-terminal input stands in for the real one, so a line that lacks a
        // parameter cannot leave a test waiting for someone to type. Tests that need answers
        // divert again over this.
        stream_in().divert("");
    }
    // The diversion outlives the fixture object unless it is undone here, and later tests in the
    // same process would read from it.
    ~GrammarTest() override { stream_in().divert(std::nullopt); }

    Outcome<ParsedLine> parse(std::string_view line) { return grammar_parseCommand(grammar, {}, line); }

    CommandBlock understood(std::string_view line) {
        const Outcome<ParsedLine> parsed = parse(line);
        // The streamed message is evaluated only on failure, so after a success the captured
        // output is still there for the test to inspect. The check is not fatal: the block is
        // returned even for a refused line.
        EXPECT_TRUE(parsed.ok()) << output.take();
        return parsed.value.block;
    }

    Grammar grammar;
    test::CapturedOutput output;
};

TEST_F(GrammarTest, TheOrderOfTheVerbsDecidesWhatAnAbbreviationMeans) {
    // "re" gives Repair although Remove and Revert share those letters; one more letter selects
    // them. Type is not a catch-all: "fu", "wh", "rest" and a blank line reach it, but
    // "frobnicate" is refused in the next test. Text after "!" or ";" is ignored, so "x ! delete"
    // is just Exit.
    const std::pair<std::string_view, Command> cases[] = {
        {"b", Command::Backup},        {"bak", Command::Backup},     {"c", Command::Close},
        {"DEL", Command::Delete},      {"e 1", Command::Evaluate},   {"ex", Command::Exit},
        {"f", Command::Find},          {"fu", Command::Type},        {"re", Command::Repair},
        {"rem", Command::Remove},      {"rev", Command::Revert},     {"su", Command::Summary},
        {"v", Command::Verify},        {"vwn", Command::Verify},     {"w", Command::Write},
        {"wh", Command::Type},         {"rest", Command::Type},      {"  ", Command::Type},
        {"@x", Command::CommandFile},  {" ! remove", Command::None}, {"; remove", Command::None},
        {"x ! delete", Command::Exit},
    };
    for (const auto& [line, command] : cases) EXPECT_EQ(understood(line).command, command) << line;
}

TEST_F(GrammarTest, ALineThatIsNotUnderstoodIsMarkedAtTheWordToBlame) {
    struct Case {
        std::string_view line;
        CondValue status;
        std::string_view from;  // the rest of the line, from the marker on
    };
    // Several numbers lie just past 32 bits and would look valid if they wrapped: 4294967297 is
    // 2^32 + 1 and would become 1, 0x100000005 would become 5. The marker skips a radix prefix
    // such as "%o", and in "1,60-64" it points at the 64, not at the start of the list. An empty
    // last field puts it just past the end of the line.
    const Case cases[] = {
        {"frobnicate", kTParse<"IVVERB">, "frobnicate"},
        {"type 5 /full /xyz /range", kTParse<"IVVERB">, "xyz /range"},
        {"remove 5 6", kTParse<"IVVERB">, "6"},
        {"set repair /clsbad=burn", kTParse<"IVVERB">, "burn"},
        {"type /level=", kTParse<"NEEDMORE">, ""},
        {"modify", kParse<"NOKEYWORD">, ""},
        {"de 5", kTParse<"ABVERB">, "de 5"},
        {"type /type=c", kTParse<"ABVERB">, "c"},
        {"type /type=xyz", kParse<"BADVALUE">, "xyz"},
        {"type /type=128", kParse<"BADVALUE">, "128"},
        {"type /class=16", kParse<"BADVALUE">, "16"},
        {"type /level=1,60-64", kParse<"BADVALUE">, "64"},
        {"type /group=65536", kParse<"BADVALUE">, "65536"},
        {"remove 4294967297", kParse<"BADVALUE">, "4294967297"},
        {"remove 04294967301", kParse<"BADVALUE">, "04294967301"},
        {"evaluate 0x100000005", kParse<"BADVALUE">, "0x100000005"},
        {"evaluate %o40000000005", kParse<"BADVALUE">, "40000000005"},
        {"evaluate %d-2147483649", kParse<"BADVALUE">, "-2147483649"},
        {"modify level=4294967297", kParse<"BADVALUE">, "4294967297"},
        {"type /level=5-5", kParse<"IVRANGE">, "5"},
        {"type eof", kParse<"OBSOLETE">, "eof"},
        {"dump", kDgn<"NOTIMP">, "dump"},
        {"set help", kDgn<"NOTIMP">, "help"},
    };
    for (const auto& [line, status, from] : cases) {
        EXPECT_EQ(parse(line).status, status) << line;
        // For "remove 5 6" the blamed rest is "6", so 10 - 1 = 9 blanks precede the marker. The
        // leading "at " fixes the left edge; without it, a marker too far to the right would also
        // match.
        const std::string marker = "at " + std::string(line.size() - from.size(), ' ') + "/^";
        const std::string report = output.take();
        EXPECT_NE(report.find(marker), std::string::npos) << report;
    }
}

TEST_F(GrammarTest, TypeNamesExpandUntilNumbersRemain) {
    // Names and numbers may be mixed in one list. In the resulting text three or more consecutive
    // numbers collapse into a range, as in "8-10", while a pair stays separate, as in "18,19".
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"node,ELL,40-42", "7,15,40-42"},
        {"data", "5,8-10,37,66"},
        {"header", "1,2,7,12,14,18,19,24,27,34,87"},
        {"standard", "1-19,21-28,33-37,58,59,66,87,88,90"},
    };
    for (const auto& [names, types] : cases) {
        EXPECT_EQ(kez_setText(understood("/type=" + std::string(names)).settings.search.types), types);
    }
}

TEST_F(GrammarTest, ValuesHaveAKindAndAPart) {
    const auto valueOf = [this](const std::string& text) {
        return understood("modify element(3-4)=" + text + " 7").modification.value;
    };
    // Without a prefix a leading zero means octal, so "010" is 8. The part in parentheses may
    // stand before the radix prefix or after it: "(high)%xfe" and "%x(swap)10" are both accepted.
    const std::tuple<const char*, ValuePart, i32> integers[] = {
        {"010", ValuePart::Word, 8},          {"%d-5", ValuePart::Word, -5},       {"%o17", ValuePart::Word, 15},
        {"(high)%xfe", ValuePart::High, 254}, {"%x(swap)10", ValuePart::Swap, 16}, {"(long)0x10", ValuePart::Long, 16},
        {"(lo)7", ValuePart::Low, 7},
    };
    for (const auto& [text, part, integer] : integers) {
        const ValueSpec value = valueOf(text);
        EXPECT_EQ(std::tie(value.kind, value.firstWord, value.part, value.integer),
                  std::tuple(ValueKind::Integer, 3u, part, integer))
            << text;
    }
    EXPECT_EQ(valueOf("-1.5").floating, -1.5);
    EXPECT_EQ(valueOf("%f2.").kind, ValueKind::Floating);
    EXPECT_EQ(valueOf("%c\"ab\"").text, "ab");
    // Radix-50 packs three characters into one word, with A to C as 1 to 3: 1 * 1600 + 2 * 40 + 3
    // = 1683. Lower case is folded first.
    EXPECT_EQ(valueOf("%r\"abc\"").rad50, std::vector<u16>{1683});
}

TEST_F(GrammarTest, PromptsExtendTheLine) {
    // StreamKind::Terminal is what makes the parser prompt. The first two lines answer "modify";
    // the empty third is left for "open" at the end, so the order of the two parses matters.
    stream_in().divert("level\n12 4:9\n\n", StreamKind::Terminal);
    const ParsedLine parsed = parse("modify").value;
    EXPECT_EQ(output.take(), "_ what: _ as: ");
    // Answers are joined to the line with a blank, and one answer may fill several parameters: "12
    // 4:9" supplies both the value and the block selection.
    EXPECT_EQ(parsed.text, "modify level 12 4:9");
    EXPECT_EQ(parsed.block.modification.number, 12);
    EXPECT_EQ(parsed.block.selection.second.number, 9u);
    EXPECT_EQ(parse("open").status, kTParse<"NEEDMORE">) << "an empty answer";
}

// Where nobody types, the next line of the input is no answer: the line is refused with what it lacks.
TEST_F(GrammarTest, WithoutATerminalAMissingParameterIsNamed) {
    stream_in().divert("backup\n");
    const std::pair<std::string_view, CondValue> cases[] = {
        {"open", kFs<"NONAME">},
        {"open/append", kFs<"NONAME">},
        {"kez", kFs<"NONAME">},
        {"@", kFs<"NONAME">},
        {"evaluate", kParse<"NOEXPRESSION">},
        {"show", kParse<"NOKEYWORD">},
        {"set", kParse<"NOKEYWORD">},
        {"patch", kParse<"NOKEYWORD">},
        {"modify", kParse<"NOKEYWORD">},
        {"set output", kParse<"NOQUALIFIERS">},
        {"set list", kParse<"NOVALUE">},
        {"set prompt", kParse<"NOVALUE">},
        {"modify color", kParse<"NOVALUE">},
        {"modify element(3)", kParse<"NOVALUE">},
    };
    for (const auto& [line, status] : cases) {
        EXPECT_EQ(parse(line).status, status) << line;
        // "_ " begins a prompt, as the test above shows, so its absence proves that nothing was
        // asked.
        EXPECT_EQ(output.take().find("_ "), std::string::npos) << line;
    }
    // The diverted line must still be unread after the whole loop; had a parse taken it as an
    // answer, this read would not return it.
    EXPECT_EQ(term_gets(), "backup");
}

TEST(EscapedText, EveryFormOfEscape) {
    EXPECT_EQ(grammar_escapedText(R"(A\101\x41\w0041\^a)"), u"AAAA\1");
    // Digit counts are limited to three octal, two hexadecimal after \x and four after \w, so the
    // 1 that follows stays an ordinary character: \1011 is "A" and then "1".
    EXPECT_EQ(grammar_escapedText(R"(\1011\x411\w263A1)"), u"A1A1\u263A1");
    // Incomplete escapes fall back to their text: \^1 keeps the caret because 1 is no letter, \8
    // and \xg lose just the backslash, and a final backslash stays. The byte E9 becomes the single
    // unit U+00E9.
    EXPECT_EQ(grammar_escapedText("\\^1\\\"\\8\\xg\xE9\\"), u"^1\"8xg\xE9\\");
}

TEST_F(GrammarTest, EveryExampleOfTheHelpLibraryIsUnderstood) {
    const std::string library = test::readFile(KEZ_HELP_LIBRARY);
    int examples = 0;
    for (std::string_view line : strUtil_split(library, '\n')) {
        EXPECT_LT(line.size(), 80u) << line;
        line = strUtil_skipBlanks(line);
        // Two blanks end the command, so indentation has to be skipped first or the cut would fall
        // at the start of the line. With no double blank, find returns npos and substr keeps the
        // whole line.
        const std::string_view command = line.substr(0, line.find("  "));  // an explanation may follow
        if (std::string_view text = command; strUtil_consume(text, "KeZ> ")) {
            understood(text);
            ++examples;
        } else if (strUtil_consume(text, "Patch WTF> ") || strUtil_consume(text, "Patch WID> ")) {
            EXPECT_TRUE(grammar_parsePatch(grammar, {}, text).ok()) << text;
        }
    }
    // Guards against passing on nothing: if the prompt text in the library changed, the loop would
    // match no example and report no failure.
    EXPECT_GT(examples, 150);
    EXPECT_EQ(output.take(), "");  // none has prompted
}

}  // namespace
}  // namespace qrx::kez
