#include "kez/support/term_route.h"
#include "platform/glyph.h"
#include "platform/standard_input.h"
#include "platform/streams.h"

namespace qrx::kez {
namespace {

class ConsoleRoute final : public TermRoute {
public:
    void write(std::string_view text) override {
        stream_out().write(text);
        if (text.ends_with('\r')) stream_out().flush();
    }

    // A file or a pipe gets the bytes as they are. A terminal would obey control codes among them.
    void writeLine(std::string_view line) override {
        TermRoute::writeLine(stream_out().isTerminal() ? std::string_view(glyph_visibleText(line)) : line);
    }

    // A bar in a file or a pipe would be noise that a script takes for an error.
    void writeProgress(std::string_view text) override {
        if (!stream_err().isTerminal()) return;
        stream_err().write(text);
        stream_err().flush();
    }

    std::optional<std::string> readLine() override {
        stream_out().flush();
        std::optional<std::string> line = stream_in().readLine(kMaxInputLength + 1);
        // No Enter has taken the cursor off the prompt.
        if (!line && stream_in().isTerminal()) write("\n");
        return line;
    }

    bool hasTypist() override { return stream_in().isTerminal(); }

    // Asked for each line that may be paged, and the streams stay what they are.
    bool isDialogue() override {
        if (!dialogue_) dialogue_ = stream_isDialogue();
        return *dialogue_;
    }

private:
    std::optional<bool> dialogue_;
};

}  // namespace

std::unique_ptr<TermRoute> term_consoleRoute() { return std::make_unique<ConsoleRoute>(); }

}  // namespace qrx::kez
