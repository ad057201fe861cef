/*
 * Runs single lines through small grammar tables and compares what the rows recognised, or how and
 * where they failed. A table is a list of states and a state a list of rows tried in turn; a row
 * that matches runs its stores and leads on to the next state. Many stores write into `notes`,
 * which parse() clears before each line and returns after it, while `context` is kept from line to
 * line and carries the failure.
 */
#include <gtest/gtest.h>

#include "kez/support/messages.h"
#include "kez/support/options.h"
#include "kez/support/tparse_rules.h"
#include "support/scratch.h"

namespace qrx::kez {
namespace {

using namespace tparse;

constexpr CondValue kTooLarge = kSeverity<"ERROR">;
constexpr CondValue kRefused = kSeverity<"FATAL">;

// A grammar whose stores write down what was recognised.
class Parser : public testing::Test {
protected:
    auto note() {
        return [this](auto value) { notes += testing::PrintToString(value) + " "; };
    }

    // The notes of a line that parses; else the status and the word that failed.
    std::string parse(const TParseTable& table, std::string_view line) {
        notes.clear();
        // The table runs as a rule of an outer one that then demands the end of the line, so words
        // left over fail: `type x` gives IVVERB at 5+1, the offset and length of `x`.
        const CondValue status = tparse_parse(context, {{rule(table)}, {endOfLine()}}, line);
        if (status.ok()) return notes;
        return text_format("%s at %d+%d", msgFac_find(status).row->keyword, context.failure->start,
                           context.failure->length);
    }

    void check(const TParseTable& table, std::initializer_list<std::pair<std::string_view, std::string_view>> cases) {
        for (const auto& [line, expected] : cases) EXPECT_EQ(parse(table, line), expected) << line;
    }

    Parser() {
        static constexpr MsgFacility kFacilities[] = {kSeverityFacility, kTParseFacility};
        msgFac_register(kFacilities);
        msgFac_setOutput(nullptr);
    }

    TParseContext context;
    std::string notes;
};

TEST_F(Parser, AnAbbreviationIsCheckedAgainstTheNextRowOnly) {
    const auto word = [this](std::string_view text) { return keyword(text).store([=, this] { notes = text; }); };
    // A short form takes the first row it begins, unless the very next row begins the same way. So
    // `se` is ambiguous between select and set, `t` is type although top and to come later, and
    // `to` is refused because it begins top and the row after that as well.
    check({{word("select"), word("set"), word("type"), word("send"), word("top"), word("to")}},
          {
              {"SEL", "select"},
              {" se", "ABVERB at 1+2"},
              {"set", "set"},
              {"t", "type"},
              {"to", "ABVERB at 0+2"},
              {"type5", "IVVERB at 0+5"},
              {"type x", "IVVERB at 5+1"},
              {"  ", "NEEDMORE at 2+0"},
          });
}

TEST_F(Parser, AKeywordListLooksOnlyAtNeighbours) {
    // Within one list an exact word wins over its neighbour: `to` gives 4 here, where separate
    // rows call it ambiguous.
    check({{keywords<int>({{"delete", 1}, {"demarcate", 2}, {"top", 3}, {"to", 4}, {"dump", 5}, {"tail", 6}})
                .store(note())}},
          {{"de", "ABVERB at 0+2"}, {"dem", "2 "}, {"to", "4 "}, {"top", "3 "}, {"du", "5 "}, {"x", "IVVERB at 0+1"}});
}

TEST_F(Parser, TokensHandOnTheirValues) {
    const TParseTable value = {{
        quoted().store(note()),
        floating().store(note()),
        character('x').then({{hex(kTooLarge).store(note())}}),
        character('!').then({{restOfLine().store(note())}}),
        cNumber(kTooLarge).store(note()),
        signedDecimal(kTooLarge).store(note()),
        fileSpec().store(note()),
    }};
    // `010` is read as octal, giving 8, and -1 is noted as the unsigned 4294967295. A quote with
    // nothing after it yields an empty string.
    check({repeated(rule(value))}, {
                                       {R"("a b" 2.5e1 X ff 010 -1)", R"("a b" 25 255 8 4294967295 )"},
                                       {R"(d\a.b . ")", R"("d\\a.b" 0 "" )"},
                                       {"! all of it  ", R"("all of it" )"},
                                       {"!", "NEEDMORE at 1+0"},
                                   });
}

TEST_F(Parser, StoresAreTypedAndNeverUndone) {
    OptionFlags options = kDefaultOptions;
    i32 number = 0;
    const TParseTable qualifier = {
        {character('/').clear(number)},
        {
            keywords<Option>({{"echo", Option::Echo}}).setBits(options),
            keywords<Option>({{"nopage", Option::Page}}).clearBits(options),
            keyword("quiet").clearBits(options, {Option::Banner, Option::Summary}).setBits(options, Option::Fix),
            signedDecimal(kTooLarge).set(number).update(number, std::multiplies(), 3),
        },
    };
    // The `x` fails the line at 12, yet what earlier rows stored stays. The last slash clears
    // `number`, then -2 is set and multiplied by 3, in the order in which the stores are chained.
    EXPECT_EQ(parse({repeated(rule(qualifier))}, "/e/nop/q/-2 x"), "IVVERB at 12+1");
    EXPECT_EQ(options, (OptionFlags{Option::Command, Option::Screen, Option::Echo, Option::Fix}));
    EXPECT_EQ(number, -6);
}

TEST_F(Parser, RowsLeadOnOrBack) {
    const TParseTable range = {{decimal(kTooLarge).check([](u32 n) { return n < 64 ? kSuccess : kTooLarge; })},
                               {character(':')},
                               {decimal(kTooLarge)}};
    // nothing() lets a line that starts with a number pass on to `item`. There the range is tried
    // first: `1` lacks the colon, so the parser goes back and takes it as a decimal. A refused
    // check is final, so 640 fails with ERROR although the next row would accept it.
    const TParseTable list = {
        {keyword("none").exit(), keyword("dump").fail(kRefused), keyword("lost").goTo("nowhere"), nothing()},
        labelled("item", {rule(range).store(note()), decimal(kTooLarge).store(note())}),
        maybe(character(',').goTo("item")),
    };
    check(list, {
                    {"1, 2:3,4", R"(1 "2:3" 4 )"},
                    {"none", ""},
                    {"none 1", "IVVERB at 5+1"},
                    {"dump", "FATAL at 0+4"},
                    {"lost", "BADSTATE at 0+0"},
                    {"1,640", "ERROR at 2+3"},
                    {"1,4294967297", "ERROR at 2+10"},
                    {"1,", "NEEDMORE at 2+0"},
                });
}

TEST_F(Parser, ActionsMayRewriteAndExtendTheLine) {
    std::string answer = "7";
    // The status keeps this row from being taken, and the rows after it read the new text instead:
    // `both 3` becomes `1 2 3`.
    const auto expand = [](TParseContext& at) {
        tparse_replaceToken(at, "1 2");
        return kTParse<"NOTRANS">;
    };
    // again() repeats the state on the extended line. The exchange empties `answer`, so the next
    // empty line finds nothing to add and ends in NEEDMORE.
    const auto ask = [&answer](TParseContext& at) {
        if (answer.empty()) return CondValue();
        tparse_extendLine(at, std::exchange(answer, ""));
        return kSuccess;
    };
    const TParseTable numbers = {
        {endOfLine().action(ask).again(), identifier().action(expand), decimal(kTooLarge).store(note())},
        repeated(decimal(kTooLarge).store(note())),
    };
    check(numbers, {{"both 3", "1 2 3 "}, {"", "7 "}, {"", "NEEDMORE at 0+0"}});
}

TEST_F(Parser, BlanksMayBeSignificant) {
    // The blank in front is now a token of its own, so ` a b` fails on it, and the rest of the
    // line keeps its last blank.
    context.blanksSignificant = true;
    check({{keyword("a")}, {textToken(TParseTokenClass::Blanks)}, {restOfLine().store(note())}},
          {{"a  b ", R"("b " )"}, {" a b", "IVVERB at 0+1"}});
}

TEST_F(Parser, TheReportMarksTheWord) {
    test::CapturedOutput output;
    const TParseTable table = {{keyword("set")}, {keyword("mode")}};
    msgFac_register({});
    EXPECT_FALSE(tparse_parse(context, table, "set modes").ok());
    tparse_report(context);
    EXPECT_EQ(output.take(), "TParse-E-IVVERB: Unrecognized command, keyword or sequence\n"
                             "TParse-I-STRING: >> set modes\n"
                             "TParse-I-TOKEN: at     /^^^^^\\\n");

    // The marker is held between 1 and 39 carets: 60 letters are cut to 39, and a missing word
    // still gets one.
    for (const auto& [line, marker] : {std::pair{std::string(60, 'w'), std::string(39, '^')}, {"", "^"}}) {
        EXPECT_FALSE(tparse_parse(context, table, line).ok()) << line;
        tparse_report(context);
        EXPECT_TRUE(output.take().ends_with("at /" + marker + "\\\n"));
    }
}

}  // namespace
}  // namespace qrx::kez
