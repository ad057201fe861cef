// The two ways by which the dialogue reaches the user: the console and the text window.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qrx::kez {

struct TextWindow;

// A route answers a longer line with one character more than this, and drops the rest of it.
inline constexpr size_t kMaxInputLength = 4095;

class TermRoute {
public:
    virtual ~TermRoute() = default;

    virtual void write(std::string_view text) = 0;
    virtual void writeProgress(std::string_view text) = 0;

    // A line of output, which may quote any bytes of a design file.
    virtual void writeLine(std::string_view line) {
        write(line);
        write("\n");
    }

    // None at the end of input, and when a signal ends the wait.
    virtual std::optional<std::string> readLine() = 0;

    // The same, with whatever help the route has for typing commands.
    virtual std::optional<std::string> readCommand() { return readLine(); }

    // Whether the user has ended the editor by a key.
    virtual bool hasEnded() const { return false; }

    // Whether the user can end the editor by a key on this route at all, which a walk would then ask at each element.
    virtual bool canEnd() const { return false; }

    // Whether someone types the input and so may be asked a question: elsewhere the answer would be the next line of a
    // script.
    virtual bool hasTypist() { return isDialogue(); }

    // Whether, besides, someone reads the output as it comes. Only then may output wait for Enter.
    virtual bool isDialogue() = 0;
};

std::unique_ptr<TermRoute> term_consoleRoute();
std::unique_ptr<TermRoute> term_windowRoute(TextWindow window);

}  // namespace qrx::kez
