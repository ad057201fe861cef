// Arguments, messages and the fatal route.
#include <csignal>

#include <gtest/gtest.h>

#include "platform/output_file.h"
#include "support/scratch.h"
#include "tools/args.h"
#include "tools/tool.h"
#include "tools/tool_msg.h"

namespace qrx::test {
namespace {

using Words = std::vector<std::string>;

struct LocatingTool final : Tool {
    void reportFatal(std::string_view text) override { toolMsg_printErr("fatal: %s\n", text); }
    void reportFatalAtLine(std::string_view text) override { toolMsg_printErr("line 7: %s\n", text); }
};

template <typename Body>
int run(Body body) {
    LocatingTool tool;
    return tool_run(tool, [&] {
        body();
        return kExitSuccess;
    });
}

Words wordsOf(std::initializer_list<const char*> commandLine) { return args_build("TEST_OPTIONS", commandLine).words; }

TEST(Args, TheVariableComesFirstAndResponseFilesAreExpandedInPlace) {
    const ScratchFolder folder;
    const ScopedVariable options("TEST_OPTIONS", " -v\t-ic:\\inc @third");
    const std::string longWord(2000, 'w');
    writeFile("first", "a\\\"b \"c d\"e \"open quote\r\n\n   \n\"\"\n@second file\n" + longWord);
    writeFile("second file", "x @third y");
    writeFile("third", "z");
    EXPECT_EQ(wordsOf({"tool", "as \"it\" stands", "@first", "last"}),
              (Words{"tool", "-v", "-ic:\\inc", "z", "as \"it\" stands", "a\"b", "c de", "open quote", "x", "z", "y",
                     longWord, "last"}));
}

TEST(Args, ABadResponseFileEndsTheProgram) {
    const ScratchFolder folder;
    writeFile("self", "@self");
    const std::pair<const char*, const char*> cases[] = {
        {"@self", "Response file nest level exceeded (3).\n"},
        {"@", "Can't open response file -> \"@\"\n"},
        {"@.", "Can't open response file -> \"@.\"\n"},
    };
    for (const auto& [word, message] : cases) {
        CapturedOutput output;
        EXPECT_EQ(run([word = word] { wordsOf({"tool", word}); }), 1);
        EXPECT_EQ(output.take(), message);
    }
}

TEST(ToolMsg, BannersAreCutAndMessagesAreNot) {
    CapturedOutput output;
    toolMsg_banner(kToolVersion, "100% Tool");
    toolMsg_banner("1.2(beta.3)", "Tool");
    EXPECT_EQ(output.take(), "100% Tool 05.05.01\nTool 1\n");
    toolMsg_printErr("%s!", std::string(20000, 'm'));
    EXPECT_EQ(output.take(), std::string(20000, 'm') + '!');
}

TEST(Tool, EveryWayOutReportsOnceAndDiscardsTheOutput) {
    const std::tuple<void (*)(), int, const char*> cases[] = {
        {[] { tool_fatal("broken"); }, 1, "fatal: broken\n"},
        {[] { tool_fatalAtLine("broken"); }, 1, "line 7: broken\n"},
        {[] { throw std::bad_alloc(); }, 1, "fatal: Insufficient memory\n"},
        {[] { tool_exit(-256); }, 1, ""},
        {[] { tool_exit(2); }, 2, ""},
    };
    for (const auto& [leave, status, message] : cases) {
        const ScratchFolder folder;
        CapturedOutput output;
        const auto body = [leave = leave] {
            OutputFile file;
            if (!file.open("product", OutputKind::Product)) leave();
        };
        EXPECT_EQ(run(body), status);
        EXPECT_EQ(output.take(), message);
        EXPECT_EQ(folder.files(), Words{});
    }
}

TEST(Tool, ASignalIsAFatalError) {
    const ScratchFolder folder;
    for (const auto& [signal, message] : {std::pair(SIGTERM, "line 7: Received signal 15\\. \n"),
                                          std::pair(SIGFPE, "line 7: Floating point exception\n")}) {
        writeFile("product", "stale");
        const auto body = [signal = signal] {
            qrxcc_installSignalHandlers();
            OutputFile file;
            if (!file.open("product", OutputKind::Product)) std::raise(signal);
        };
        EXPECT_EXIT(run(body), testing::ExitedWithCode(1), message);
        EXPECT_EQ(folder.files(), Words{});
    }
}

}  // namespace
}  // namespace qrx::test
