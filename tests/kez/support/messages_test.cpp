#include "kez/support/messages.h"

#include <gtest/gtest.h>

#include "kez/support/fs_status.h"
#include "support/scratch.h"

namespace qrx::kez {
namespace {

// clang-format off
constexpr auto kFirstHalf = msgFac_table("One", 0x864, {
    {0x864000B, "COUNT", "%ld of %s, %.1f%%"},
    {0x8640012, "SAY", "%s"},
});
constexpr auto kSecondHalf = msgFac_table("Two", 0x864, {
    {0x8640022, "LATE", "late"},
});
constexpr auto kTexts = msgFac_texts("KeZ", 0x896, {
    {"NAME", "%*d"},
    {"KEZVERSION", "v%s"},
});
// clang-format on
constexpr MsgFacility kFacilities[] = {kSeverityFacility, kFsFacility, kFirstHalf, kSecondHalf, kTexts};

constexpr auto kCount = kMessageOf<kFirstHalf, "COUNT">;
constexpr auto kSay = kMessageOf<kFirstHalf, "SAY">;
constexpr auto kName = kMessageOf<kTexts, "NAME">;

static_assert(MessageTaking<std::remove_const_t<decltype(kCount)>, int, std::string, double>);
static_assert(!MessageTaking<std::remove_const_t<decltype(kCount)>, int, double, std::string>);
static_assert(!MessageTaking<std::remove_const_t<decltype(kSay)>>);
static_assert(!MessageTaking<CondValue, int>);
static_assert(kName.code() == 0x18960003);

class Messages : public testing::Test {
protected:
    Messages() {
        msgFac_register(kFacilities);
        msgFac_setOutput(nullptr);
    }
    ~Messages() override { msgFac_register({}); }

    test::CapturedOutput output;
};

TEST_F(Messages, ALineFollowsTheCodeThatWasGiven) {
    const std::pair<u32, std::string> cases[] = {
        {0x50262, "FS-E-EOF: End-of-file encountered"},
        {0x50264, "FS-F-EOF: End-of-file encountered"},
        {0x50267, "FS-?-EOF: End-of-file encountered"},
        {0x10050262, "End-of-file encountered"},
        {0x8640022, "Two-E-LATE: late"},
        {0x86400FA, "?2148-E-UNKNOWN: unknown message 86400fa"},
    };
    for (const auto& [code, line] : cases) {
        msgFac_signal(CondValue(code));
        EXPECT_EQ(output.take(), line + "\n");
    }
}

TEST_F(Messages, ArgumentsAreFormattedOnceAndNeverCut) {
    const std::string path = std::string(700, 'p') + "%d";
    msgFac_signal(kCount, -3, path, 2.5);
    msgFac_signal(kName, 3, 7);
    EXPECT_EQ(output.take(), "One-I-COUNT: -3 of " + path + ", 2.5%\n  7\n");
}

TEST_F(Messages, WithoutAListOnlySeverityIsKnown) {
    EXPECT_EQ(msgFac_versionText(), "v05.05.01.57 Windows x86");
    // A row found under a list is not found once the list is gone.
    msgFac_signal(kFs<"EOF">);
    EXPECT_EQ(output.take(), "FS-E-EOF: End-of-file encountered\n");
    msgFac_register({});
    msgFac_signal(kFs<"EOF">);
    msgFac_signal(kSeverity<"ERROR">);
    EXPECT_EQ(output.take(), "?5-E-UNKNOWN: unknown message 50262\nSeverity-E-ERROR: Unknown error\n");
    EXPECT_EQ(msgFac_versionText(), "Kezmorant  --  version 05.05.01.57 Windows x86");
}

TEST_F(Messages, AReplacementMustKeepTheConversions) {
    const MsgEntry& row = *msgFac_find(kSay).row;
    EXPECT_FALSE(msgFac_replaceText(row, "%s%s"));
    EXPECT_FALSE(msgFac_replaceText(row, "%n"));
    EXPECT_EQ(msgFac_getText(kSay), "One-E-SAY: %s");
    EXPECT_TRUE(msgFac_replaceText(row, "<%s>"));
    EXPECT_EQ(msgFac_format(kSay, "x"), "<x>");
}

TEST_F(Messages, TheQueueKeepsTheFirstFifteenKnownMessages) {
    msgFac_queue(kSay, "dropped");
    msgFac_clearQueue();
    msgFac_queue(CondValue(0x86400FA));
    std::string expected;
    for (int n = 1; n <= 16; ++n) {
        msgFac_queue(kName, 1, n);
        if (n <= 15) expected += std::to_string(n) + "\n";
    }
    EXPECT_EQ(output.take(), "");
    msgFac_flushQueue();
    msgFac_flushQueue();
    EXPECT_EQ(output.take(), expected);
}

TEST_F(Messages, ATextThatWouldFillThePoolIsDroppedAlone) {
    msgFac_queue(kSay, std::string(5000, 'x'));
    msgFac_queue(kSay, std::string(690, 'a'));
    msgFac_queue(kSay, "1234");
    msgFac_queue(kSay, "123");
    msgFac_flushQueue();
    EXPECT_EQ(output.take(), "One-E-SAY: " + std::string(690, 'a') + "\nOne-E-SAY: 123\n");
}

}  // namespace
}  // namespace qrx::kez
