// atterminal COMMAND [ARGUMENT...]: runs the command with its standard input and output on a pseudo-terminal, and types
// at it what comes on its own standard input. The terminal echoes nothing and leaves line ends alone, so that the
// output reads as from a pipe; the error stream stays where it was. When the input is used up, the next hundred reads
// of the command find its end, as after Ctrl-D. The status is the command's, or 128 and the signal that ended it.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

namespace {

constexpr int kEndsAfterInput = 100;
constexpr unsigned short kRows = 24;
constexpr unsigned short kColumns = 80;

// The terminal's far end, which the command takes as its controlling terminal.
int openTerminal(int& master) {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return -1;
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    termios settings{};
    if (slave < 0 || ::tcgetattr(slave, &settings) != 0) return -1;
    settings.c_lflag &= ~tcflag_t{ECHO | ECHONL};
    settings.c_oflag &= ~tcflag_t{OPOST};
    const winsize size{.ws_row = kRows, .ws_col = kColumns, .ws_xpixel = 0, .ws_ypixel = 0};
    if (::tcsetattr(slave, TCSANOW, &settings) != 0 || ::ioctl(slave, TIOCSWINSZ, &size) != 0) return -1;
    return slave;
}

[[noreturn]] void runCommand(int master, int slave, char** command) {
    ::close(master);
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    ::close(slave);
    ::execvp(command[0], command);
    std::perror(command[0]);
    std::_Exit(127);
}

void writeAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = ::write(descriptor, text.data(), text.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return;
        text.remove_prefix(static_cast<size_t>(count));
    }
}

// Types the input as the command takes it, and passes on what it shows, until it has closed the terminal.
void relay(int master, std::string input) {
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    for (;;) {
        pollfd request{.fd = master, .events = short(POLLIN | (input.empty() ? 0 : POLLOUT)), .revents = 0};
        if (::poll(&request, 1, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if ((request.revents & POLLOUT) != 0) {
            const ssize_t count = ::write(master, input.data(), input.size());
            if (count > 0) input.erase(0, static_cast<size_t>(count));
        }
        if ((request.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            std::array<char, 4096> bytes{};
            const ssize_t count = ::read(master, bytes.data(), bytes.size());
            if (count > 0) {
                writeAll(STDOUT_FILENO, {bytes.data(), static_cast<size_t>(count)});
            } else if (count == 0 || errno != EAGAIN) {
                return;
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: atterminal COMMAND [ARGUMENT...]\n";
        return 1;
    }
    int master = -1;
    const int slave = openTerminal(master);
    if (slave < 0) {
        std::perror("atterminal");
        return 1;
    }
    std::string input(std::istreambuf_iterator<char>(std::cin), {});
    termios settings{};
    ::tcgetattr(slave, &settings);
    input.append(kEndsAfterInput, static_cast<char>(settings.c_cc[VEOF]));

    const pid_t child = ::fork();
    if (child == 0) runCommand(master, slave, argv + 1);
    ::close(slave);
    relay(master, std::move(input));
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
