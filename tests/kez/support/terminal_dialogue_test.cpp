// The editor as its user meets it: in a process of its own, on a pseudo-terminal.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include <gtest/gtest.h>

#include "support/scratch.h"

namespace qrx::kez {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

constexpr std::string_view kTakeScreen = "\x1B[?1049h";
constexpr std::string_view kGiveScreenBack = "\x1B[?1049l";

class TerminalDialogue : public testing::Test {
protected:
    // A cell library: its header, one line element and the end-of-design marker.
    TerminalDialogue() { test::writeFile("lib.cel", header + "\x01\x03\x18\0"s + std::string(48, '\0') + "\xFF\xFF"); }

    ~TerminalDialogue() override {
        if (child_ > 0) {
            signal(SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        ::close(master_);
        ::close(slave_);
    }

    void start(std::vector<const char*> arguments) {
        const winsize size{.ws_row = 12, .ws_col = 80};
        ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
        ::tcgetattr(slave_, &settingsBefore_);
        child_ = ::fork();
        if (child_ != 0) return;
        ::setsid();
        ::ioctl(slave_, TIOCSCTTY, 0);
        for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(slave_, stream);
        for (const int number : {SIGINT, SIGTERM}) std::signal(number, SIG_DFL);
        ::setenv("TERM", "xterm", 1);
        arguments.push_back(nullptr);
        ::execv(KEZ_PROGRAM, const_cast<char* const*>(arguments.data()));
        ::_exit(EXIT_FAILURE);
    }

    void type(std::string_view keys) { ASSERT_EQ(::write(master_, keys.data(), keys.size()), ssize_t(keys.size())); }
    void signal(int number) { ::kill(child_, number); }

    void awaitStop() { ::waitpid(child_, nullptr, WUNTRACED); }

    void resize(unsigned short rows, unsigned short columns) {
        const winsize size{.ws_row = rows, .ws_col = columns};
        ::ioctl(master_, TIOCSWINSZ, &size);
    }

    // Whether the text is sent to the terminal, after all that was awaited before.
    testing::AssertionResult shows(std::string_view text) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (received.find(text, awaited_) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) {
                return testing::AssertionFailure() << "got " << testing::PrintToString(received.substr(awaited_));
            }
            pollfd request{.fd = master_, .events = POLLIN};
            std::array<char, 4096> bytes{};
            const ssize_t count = ::poll(&request, 1, 100) > 0 ? ::read(master_, bytes.data(), bytes.size()) : 0;
            if (count > 0) received.append(bytes.data(), static_cast<size_t>(count));
        }
        awaited_ = received.find(text, awaited_) + text.size();
        return testing::AssertionSuccess();
    }

    // The exit status, or minus the signal that ended the editor. The terminal must be as it was.
    int finish() {
        int status = 0;
        ::waitpid(std::exchange(child_, 0), &status, 0);
        termios settings{};
        ::tcgetattr(slave_, &settings);
        EXPECT_EQ(settings.c_iflag, settingsBefore_.c_iflag);
        EXPECT_EQ(settings.c_lflag, settingsBefore_.c_lflag);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

    const std::string header = "\x08\x05\x17\0"s + std::string(46, '\0');
    test::ScratchFolder folder;
    std::string received;

private:
    int master_ = -1;
    int slave_ = -1;
    pid_t child_ = 0;
    termios settingsBefore_{};
    size_t awaited_ = 0;
};

TEST_F(TerminalDialogue, InTheWindow) {
    test::writeFile("echo.kez", "set output/echo\n! a\x1B[5;5Hb\n");
    start({"kez", "/W", "lib.cel", "@echo"});
    ASSERT_TRUE(shows(kTakeScreen));
    ASSERT_TRUE(shows("Quorvantelis Text Window"));
    ASSERT_TRUE(shows("! a?[5;5Hb"));
    ASSERT_TRUE(shows("KeZ> "));

    type("evaluate 65\r");
    ASSERT_TRUE(shows("00000041"));
    type("\x1B[A\x7F"
         "6\r");
    ASSERT_TRUE(shows("00000042"));
    type("\x1B[5~\x1B[5~");
    ASSERT_TRUE(shows("Kezmorant"));

    type("abcd\x1B[1;2H\x03");
    ASSERT_TRUE(shows("\x1B]52;c;YWJjZA==\a"));
    resize(6, 30);
    ASSERT_TRUE(shows("\x1B[7m   Quorvantelis Text Window   \x1B[0m"));
    ASSERT_TRUE(shows("\x1B[6;1H\x1B[2KKeZ> \x1B[7mabcd"));
    type("\x1B");
    ASSERT_TRUE(shows("KeZ> \x1B[6;6H"));

    type("exit\r");
    ASSERT_TRUE(shows(kGiveScreenBack));
    EXPECT_EQ(finish(), 0);
    EXPECT_EQ(received.find('\r'), std::string::npos) << "something was written past the frame";
}

TEST_F(TerminalDialogue, CtrlCInTheWindowEndsTheEditorWithItsFilesComplete) {
    start({"kez", "/W", "lib.cel"});
    ASSERT_TRUE(shows("KeZ> "));
    type("set journal\ropen copy.cel\rdelete 2\r");
    ASSERT_TRUE(shows("1 element deleted"));
    type("undelete 2");
    ASSERT_TRUE(shows("KeZ> undelete 2"));
    type("\x03\r");
    ASSERT_TRUE(shows(kGiveScreenBack));
    EXPECT_EQ(finish(), 130);
    EXPECT_TRUE(test::readFile("lib.cel").starts_with(header + "\x01\x83"));
    EXPECT_EQ(test::readFile("copy.cel"), header + "\xFF\xFF");
    EXPECT_NE(test::readFile("lib.jnl").find("\r\ndelete 2\r\n"), std::string::npos);
}

TEST_F(TerminalDialogue, ATerminationRequestGivesTheScreenBack) {
    start({"kez", "/W", "lib.cel"});
    ASSERT_TRUE(shows("KeZ> "));
    signal(SIGTERM);
    ASSERT_TRUE(shows(kGiveScreenBack));
    EXPECT_EQ(finish(), 128 + SIGTERM);
}

TEST_F(TerminalDialogue, ASignalThatKillsGivesTheScreenBack) {
    start({"kez", "/W", "lib.cel"});
    ASSERT_TRUE(shows("KeZ> "));
    signal(SIGUSR1);
    ASSERT_TRUE(shows(kGiveScreenBack));
    EXPECT_EQ(finish(), -SIGUSR1);
}

TEST_F(TerminalDialogue, TheScreenIsTakenAgainAfterAStop) {
    start({"kez", "/W", "lib.cel"});
    ASSERT_TRUE(shows("KeZ> "));
    for (const int stop : {SIGTSTP, SIGSTOP}) {
        signal(stop);
        awaitStop();
        if (stop == SIGTSTP) {
            ASSERT_TRUE(shows(kGiveScreenBack));
        }
        signal(SIGCONT);
        ASSERT_TRUE(shows(kTakeScreen));
        ASSERT_TRUE(shows("KeZ> "));
    }
    type("exit\r");
    ASSERT_TRUE(shows(kGiveScreenBack));
    EXPECT_EQ(finish(), 0);
}

TEST_F(TerminalDialogue, OnTheConsoleNoControlCodeOfAFileReachesTheTerminal) {
    test::writeFile("echo.kez", "set output/echo\n! a\x1B[2Jb\nexit\n");
    start({"kez", "lib.cel", "@echo"});
    ASSERT_TRUE(shows("! a?[2Jb"));
    EXPECT_EQ(finish(), 0);
}

// A user at a terminal is asked for what is missing, and sees the progress of a long step.
TEST_F(TerminalDialogue, OnTheConsoleTheUserIsAsked) {
    start({"kez", "none"});
    ASSERT_TRUE(shows("Enter Design File name: "));
    type("lib\r");
    ASSERT_TRUE(shows("\r    " + std::string(65, '-')));
    ASSERT_TRUE(shows("2D Cell Library"));
    ASSERT_TRUE(shows("KeZ> "));
    type("open\r");
    ASSERT_TRUE(shows("_ file: "));
    type("copy.cel\r");
    ASSERT_TRUE(shows("Created Output file"));
    type("help\r");
    ASSERT_TRUE(shows("Topic? "));
    type("\r");
    ASSERT_TRUE(shows("KeZ> "));
    type("\x04");
    EXPECT_EQ(finish(), 0);
    EXPECT_EQ(test::readFile("copy.cel"), header + "\xFF\xFF");
}

TEST_F(TerminalDialogue, OnTheConsoleCtrlCOnlyDropsTheLine) {
    start({"kez", "lib.cel"});
    ASSERT_TRUE(shows("KeZ> "));
    type("delete 2\x03");
    ASSERT_TRUE(shows("\r\nKeZ> "));
    type("evaluate 65\r");
    ASSERT_TRUE(shows("00000041"));
    type("\x04");
    EXPECT_EQ(finish(), 0);
    EXPECT_TRUE(test::readFile("lib.cel").starts_with(header + "\x01\x03"));
}

}  // namespace
}  // namespace qrx::kez
