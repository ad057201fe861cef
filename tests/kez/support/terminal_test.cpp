#include "kez/support/terminal.h"

#include <csignal>

#include <gtest/gtest.h>

#include "full_disk.h"
#include "kez/support/fs_status.h"
#include "kez/support/progress.h"
#include "kez/support/term_route.h"
#include "platform/standard_input.h"
#include "support/scratch.h"

namespace qrx::kez {
namespace {

class Console : public testing::Test {
protected:
    Console() {
        static constexpr MsgFacility kFacilities[] = {kSeverityFacility, kFsFacility};
        msgFac_register(kFacilities);
        msgFac_setOutput(term_printLine);
        term_init(TermRequest::Window);  // there is no terminal, so the console serves
        term_catchInterrupt();
        stream_in().divert("");
    }
    ~Console() override {
        term_close();
        term_catchInterrupt();
        stream_in().divert(std::nullopt);
    }

    static void outputNumbers(int first, int last) {
        for (int n = first; n <= last; ++n) term_output("%d", n);
    }

    static std::string numbers(int first, int last) {
        std::string text;
        for (int n = first; n <= last; ++n) text += std::to_string(n) + "\n";
        return text;
    }

    const std::string more = ".......................Press ENTER for More:";
    test::ScratchFolder folder;
    test::CapturedOutput output;
};

// The console's streams, as when both are a terminal.
class Dialogue final : public TermRoute {
public:
    void write(std::string_view text) override { stream_out().write(text); }
    void writeProgress(std::string_view text) override { stream_err().write(text); }
    std::optional<std::string> readLine() override { return stream_in().readLine(kMaxInputLength + 1); }
    bool isDialogue() override { return true; }
};

TEST_F(Console, APageIsTwentyThreeLinesAndTheEndOfInputDropsTheRest) {
    term_init(std::make_unique<Dialogue>());
    stream_in().divert("\nany text\n");
    outputNumbers(1, 100);
    EXPECT_EQ(output.take(), numbers(1, 23) + more + numbers(24, 46) + more + numbers(47, 69) + more);
    EXPECT_TRUE(term_interrupted());

    term_clearInterrupt();
    term_resetOutput();
    term_options().clear(Option::Page);
    outputNumbers(1, 30);
    EXPECT_EQ(output.take(), numbers(1, 30));
}

// A More prompt would take the script's next command as its answer, and so would any other question.
TEST_F(Console, InputFromAPipeOrAFileIsNotPaged) {
    stream_in().divert("backup\n");
    outputNumbers(1, 50);
    EXPECT_EQ(output.take(), numbers(1, 50));
    EXPECT_FALSE(term_interrupted());
    EXPECT_FALSE(term_mayAsk());
    EXPECT_EQ(term_getCommand("> "), "backup");
}

TEST_F(Console, CtrlCSilencesOneCommand) {
    std::raise(SIGINT);
    term_print("lost");
    term_clearInterrupt();
    term_print("lost too");
    term_resetOutput();
    term_print("seen");
    EXPECT_EQ(output.take(), "seen\n");
    EXPECT_EQ(term_exitRequest(), std::nullopt);
}

TEST_F(Console, ATerminationRequestEndsTheDialogueButNotTheCloseDown) {
    stream_in().divert("delete whole\n");
    std::raise(SIGTERM);
    term_clearInterrupt();
    EXPECT_TRUE(term_interrupted());
    EXPECT_EQ(term_getCommand("> "), std::nullopt);
    term_print("lost");
    term_beginCloseDown();
    term_print("seen");
    EXPECT_EQ(output.take(), "seen\n");
    EXPECT_EQ(term_exitRequest(), 128 + SIGTERM);
}

TEST_F(Console, ALineThatIsTooLongIsRefusedWhole) {
    const std::string longest(255, 'c');
    stream_in().divert(longest + "x\n" + std::string(9000, ' ') + "delete\n" + longest + "\r\n" +
                       std::string(4096, 'a') + "\nlast");
    EXPECT_EQ(term_getCommand("> "), longest);
    EXPECT_EQ(term_gets(), "");
    EXPECT_EQ(term_gets(), "last");
    EXPECT_EQ(term_gets(), std::nullopt);
    EXPECT_EQ(output.take(), "> Line is longer than 255 characters and was ignored\n"
                             "> Line is longer than 255 characters and was ignored\n"
                             "> Line is longer than 4095 characters and was ignored\n");
}

TEST_F(Console, WrapsAfterABreakCharacterOrAtTheMargin) {
    const auto x = [](size_t count) { return std::string(count, 'x'); };
    const std::pair<std::string, std::string> cases[] = {
        {x(79), x(79) + "\n"},
        {x(80), x(79) + "\n  x\n"},
        {'/' + x(79), '/' + x(78) + "\n  x\n"},
        {"a/b/" + x(78) + "/c", "a/b/\n  " + x(77) + "\n  x/c\n"},
    };
    for (const auto& [text, lines] : cases) {
        term_printWrapped(2, ":/", text);
        EXPECT_EQ(output.take(), lines);
    }
}

TEST_F(Console, TheJournalHoldsCommandsPlainlyAndAllOutputAsComments) {
    const std::string wide(5000, 'w');
    EXPECT_EQ(term_openJournal({}), kFs<"NONAME">);
    EXPECT_EQ(term_journalName(), std::nullopt);
    ASSERT_TRUE(term_openJournal({"", "j"}).ok());
    EXPECT_EQ(term_journalName(), folder.path() + "/j");

    term_options().clear(Option::Screen);
    term_journalCommand("type 1");
    term_outputLine(wide);
    term_outputLine("text\rdelete whole");
    term_print("shown");
    term_options().clear(Option::JournalFile);
    term_outputLine("nowhere");
    EXPECT_TRUE(term_close());
    EXPECT_EQ(output.take(), "shown\n");
    EXPECT_EQ(test::readFile("j"), "type 1\r\n!" + wide + "\r\n!text\r\n!delete whole\r\n!shown\r\n");
}

TEST_F(Console, AJournalThatCannotBeWrittenIsReportedOnce) {
    ASSERT_TRUE(term_openJournal({"", "j"}).ok());
    const test::FullDisk full;
    for (int n = 0; n < 3; ++n) term_journalOutput(std::string(5000, 'w'));
    EXPECT_FALSE(term_close());
    EXPECT_EQ(output.take(), "FS-E-DISKFULL: Disk full\n");
}

// The progress is drawn on a terminal alone: in a file, bars and carriage returns would be noise that a script takes
// for an error.
TEST_F(Console, NoProgressIsDrawnOnAFileOrAPipe) {
    ProgressBar bar = progress_start(10);
    progress_update(bar, 5);
    progress_end(bar);
    Spinner spinner;
    progress_resetSpin(spinner);
    progress_clearSpin();
    EXPECT_EQ(output.take(), "");
}

class Progress : public testing::Test {
protected:
    Progress() { term_init(TermRequest::Console); }
    ~Progress() override { term_close(); }

    test::CapturedOutput output{StreamKind::Terminal};
};

TEST_F(Progress, TheBarGrowsInProportion) {
    const struct {
        u64 total, value;
        size_t marks;
    } cases[] = {{650, 9, 0}, {650, 25, 2}, {10, 1, 6}, {10, 99, 65}, {0, 5, 0}, {2'000'000'000, 1'000'000'000, 32}};
    for (const auto& c : cases) {
        ProgressBar bar = progress_start(c.total);
        progress_update(bar, c.value / 2);
        progress_update(bar, c.value);
        progress_end(bar);
        EXPECT_EQ(output.take(), "\r    " + std::string(65, '-') + "\r    " + std::string(c.marks, '#') + "\r" +
                                     std::string(70, ' ') + "\r");
    }
}

TEST_F(Progress, APercentageStaysWithinTheBar) {
    ProgressBar bar = progress_startPercent();
    output.take();
    for (const auto& [percent, newMarks] : {std::pair{-1, 0u}, {20, 13u}, {250, 52u}}) {
        progress_updatePercent(bar, percent);
        EXPECT_EQ(output.take(), std::string(newMarks, '#'));
    }
    progress_endPercent(bar);
}

TEST_F(Progress, TheSpinnerTurnsOnTheSpot) {
    Spinner spinner;
    for (int turn = 0; turn < 5; ++turn) progress_spin(spinner);
    progress_resetSpin(spinner);
    progress_clearSpin();
    EXPECT_EQ(output.take(), "-\r\\\r|\r/\r-\r-\r \r");
}

}  // namespace
}  // namespace qrx::kez
