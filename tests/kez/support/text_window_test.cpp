// The rules of the text window, against an edit control in a frame that needs no terminal.
#include "kez/support/text_window.h"

#include <gtest/gtest.h>

#include "kez/support/term_route.h"
#include "kez/support/terminal.h"
#include "platform/key_decoder.h"
#include "support/scratch.h"

namespace qrx::kez {
namespace {

const std::string kUp = "\x1B[A", kDown = "\x1B[B", kRight = "\x1B[C", kLeft = "\x1B[D", kHome = "\x1B[H";
const std::string kShiftUp = "\x1B[1;2A", kShiftLeft = "\x1B[1;2D", kDelete = "\x1B[3~";
const std::string kWheelUp = "\x1B[<64;1;1M";
const std::string kEsc = "\x1B", kCtrlC = "\x03", kCtrlR = "\x12", kCtrlX = "\x18";

// What the user does and sees.
struct User {
    std::string typedAhead;  // while the program is busy
    std::string typed;       // while it waits
    std::string clipboard;
    EditControl seen;
};

class ScriptedFrame final : public WindowFrame {
public:
    explicit ScriptedFrame(User& user) : user_(user) {}

    std::optional<WindowMessage> peekMessage() override { return takeKey(user_.typedAhead); }
    // Copies the control before taking a key, so `seen` holds what the user sees while the program
    // waits. Once the script is used up no message comes back, which ends a read as Quit instead
    // of blocking the test.
    std::optional<WindowMessage> getMessage(EditControl& control) override {
        update(control);
        return takeKey(user_.typed);
    }
    void update(EditControl& control) override { user_.seen = control; }
    void setStatus(std::string_view) override {}
    void copyToClipboard(std::string_view text) override { user_.clipboard = text; }
    bool coversStandardError() const override { return false; }

private:
    static std::optional<WindowMessage> takeKey(std::string& bytes) {
        const DecodedKey key = keyDecoder_next(bytes, MoreBytes::None);
        bytes.erase(0, key.length);
        return key.message;
    }

    User& user_;
};

class Window : public testing::Test {
protected:
    Window() { open(); }
    // Runs before the members are destroyed, so the route whose frame refers to `user` is replaced
    // while `user` still lives.
    ~Window() override { term_init(TermRequest::Console); }

    void open() {
        user = {};
        TextWindow window;
        window.frame = std::make_unique<ScriptedFrame>(user);
        term_init(term_windowRoute(std::move(window)));
    }

    std::optional<std::string> command(const std::string& keys) {
        user.typed = keys;
        return term_getCommand("> ");
    }

    User user;
};

// Keys may move or select beyond the prompt, but only the text after it changes. With Shift+Up
// after `a`, the caret goes from column 3 of `> a` to column 3 of `output`; Ctrl-X then copies
// `put`, the line end and `> a`, deletes nothing, and the next `x` lands at the end. In the last
// row the mouse goes down at column 2 and drags to column 5, counted from 1, which selects `utp`,
// and Ctrl-C copies instead of interrupting.
TEST_F(Window, EditingStopsAtThePrompt) {
    const struct {
        std::string keys, line, clipboard;
    } cases[] = {
        {"ab\b\b\b\bc", "c", ""},
        {"a" + kLeft + kLeft + kLeft + "b", "ba", ""},
        {"abc" + kHome + kDelete + kRight + "x", "bxc", ""},
        {"a\u00E9\u00E9\b" + kLeft + "b", "ab\u00E9", ""},
        {"gone" + kLeft + kEsc + "new", "new", ""},
        {"gone" + kCtrlR + "new", "new", ""},
        {"a\x01\a", "a", ""},
        {"abc" + kShiftLeft + kShiftLeft + kCtrlC + "x", "ax", "bc"},
        {"abc" + kShiftLeft + kCtrlX, "ab", "c"},
        {"a" + kShiftLeft + kShiftLeft + "\b" + kDelete + "x", "ax", ""},
        {"a" + kShiftUp + kCtrlX + "x", "ax", "put\n> a"},
        {"a\x1B[<0;2;1M\b" + kDelete + "x", "ax", ""},
        {"\x1B[<0;2;1M\x1B[<32;5;1M" + kCtrlC, "", "utp"},
    };
    for (const auto& c : cases) {
        open();
        term_puts("output");
        EXPECT_EQ(command(c.keys + "\r"), c.line) << c.keys;
        EXPECT_EQ(user.seen.text(), "output\n> " + c.line + "\n");
        EXPECT_EQ(user.clipboard, c.clipboard);
    }
}

TEST_F(Window, UpAndDownWalkTheHistory) {
    for (const char* line : {"one\r", "\r", "two\r"}) command(line);
    // The empty line was not kept, and a third Up stays at the oldest line. The `!` is added to
    // the recalled text, which has replaced the typed `x`.
    EXPECT_EQ(command("x" + kUp + kUp + kUp + "!\r"), "one!");
    EXPECT_EQ(command(kUp + kUp + kDown + kDown + kDown + "\r"), "one!");
    EXPECT_EQ(user.seen.text(), "> one\n> \n> two\n> one!\n> one!\n");

    user.typed = "an" + kUp + "swer\r";
    EXPECT_EQ(term_gets(), "answer");

    // Four non-empty commands came before, so these are the fifth to the twenty-first. Two Ups
    // then stop at 21 and do not reach 20.
    for (int n = 5; n <= 21; ++n) command(std::to_string(n) + "\r");
    EXPECT_EQ(command(kUp + kUp + "\r"), "21");
}

TEST_F(Window, KeysTypedAheadServeOneLineAfterAnotherUpToAHundred) {
    // The two lines take 4 keys each with their Enter and the wheel takes none, so 92 of the 200
    // `x` fill the hundred and the rest are dropped.
    user.typedAhead = "one\r" + kWheelUp + "two\r" + std::string(200, 'x');
    term_puts("busy");
    EXPECT_EQ(user.seen.text(), "busy\n");
    EXPECT_EQ(command(""), "one");
    EXPECT_EQ(command(""), "two");
    EXPECT_EQ(command("\r"), std::string(92, 'x'));
}

TEST_F(Window, AnAwaitedKeyDoesNothingElse) {
    TextWindow window{.frame = std::make_unique<ScriptedFrame>(user)};
    user.typed = kWheelUp + "y" + kCtrlC + kUp;
    EXPECT_EQ(textWin_waitKey(window)->character, "y");
    EXPECT_EQ(textWin_waitKey(window)->character, kCtrlC);
    EXPECT_EQ(textWin_waitKey(window)->event, WindowEvent::Up);
    EXPECT_FALSE(window.interrupted);
    EXPECT_EQ(textWin_readLine(window), TextWindowMessage::Quit);
    EXPECT_EQ(window.control.text(), "");
}

TEST_F(Window, CtrlCEndsTheEditorAtItsNextOutput) {
    // The first output still appears although the key is already waiting. The second meets the
    // interruption and is dropped, and a read after it returns nothing even with a whole line
    // typed.
    user.typedAhead = kCtrlC;
    term_puts("shown");
    EXPECT_FALSE(term_interrupted());
    term_puts("not shown");
    EXPECT_TRUE(term_interrupted());
    EXPECT_EQ(command("type\r"), std::nullopt);
    EXPECT_EQ(user.seen.text(), "shown\n");
    term_close();
    EXPECT_EQ(term_exitRequest(), 130);

    open();
    EXPECT_EQ(command("delete" + kCtrlC + "\r"), std::nullopt);
    EXPECT_EQ(term_exitRequest(), 130);

    open();
    EXPECT_EQ(command(kCtrlC + kUp + "a new read forgets it\r"), "a new read forgets it");
}

TEST_F(Window, OutputWaitsAtAMorePromptAfterAPage) {
    user.typed = "\r";
    for (int n = 1; n <= 24; ++n) term_output("%d", n);
    EXPECT_TRUE(user.seen.text().ends_with("22\n23\n.......................Press ENTER for More:\n24\n"));
}

TEST_F(Window, OutputAfterALoneCarriageReturnOverwrites) {
    term_rawWrite("at ");
    // A carriage return at the end of a write takes effect when more text comes, which then
    // replaces the whole piece: `|` leaves nothing of `10`, and `at ` stays because it was written
    // before. With a line feed behind it, the return is just a line end.
    for (const char* mark : {"-\r", "10\r", "|\r"}) term_rawWrite(mark);
    EXPECT_EQ(user.seen.text(), "at |");
    term_rawWrite("\r\nWTF = 100 \r");
    EXPECT_EQ(command("x\r"), "x");
    EXPECT_EQ(user.seen.text(), "at |\n> x\n");
}

TEST_F(Window, OldTextIsTrimmedByWholeLines) {
    const auto line = [](int n) { return text_format("%-49d", n); };
    for (int n = 0; n < 599; ++n) term_puts(line(n));
    EXPECT_EQ(user.seen.end(), 599u * 50);
    term_puts(line(599));
    EXPECT_EQ(user.seen.textOf({0, 49}), line(149));
    EXPECT_EQ(command("x\r"), "x");
}

TEST_F(Window, NeitherAHugeLineNorHugeInputCutsACommandInTwo) {
    term_puts(std::string(100000, 'o'));
    EXPECT_EQ(command(std::string(70000, ' ') + "delete\rtype\r"), "type");
}

TEST_F(Window, TheLogIsWrittenFromItsStartAndDebuggerOutputLeavesTheControlEmpty) {
    const test::ScratchFolder folder;
    const test::ScopedVariable log("QV_CONSOLELOG", "log");
    const test::ScopedVariable debugger("QV_USEOUTPUTDEBUGSTRING", "1");
    test::CapturedOutput output;
    // The log overwrites from the start without shortening the file: 15 characters of heading and
    // 6 of output leave 3 of the 24 dots. ESC is kept in the log but captured as `?`.
    test::writeFile("log", std::string(24, '.'));
    term_puts("a\x1B[2J");
    EXPECT_EQ(test::readFile("log"), "Logging to log\na\x1B[2J\n...");
    EXPECT_EQ(output.take(), "Logging to log\na?[2J\n");
    EXPECT_EQ(command("typed\r"), "typed");
    EXPECT_EQ(user.seen.text(), "");

    const test::ScopedVariable missing("QV_CONSOLELOG", "no/log");
    const test::ScopedVariable tooLong("QV_USEOUTPUTDEBUGSTRING", "1234567890");
    open();
    term_puts("a");
    EXPECT_EQ(user.seen.text(), "Failed to open console log no/log\na\n");
}

}  // namespace
}  // namespace qrx::kez
