#include <array>

#include "kez/support/term_route.h"
#include "kez/support/text_window.h"
#include "platform/streams.h"
#include "tools/str_util.h"

namespace qrx::kez {
namespace {

constexpr size_t kHistorySlots = 20;

// The slots are filled in a ring, but recall walks them as a row: it stops at the first slot and before an empty one.
class CommandHistory {
public:
    void beginRecall() { recalled_ = next_; }

    std::string_view previous() {
        if (recalled_ > 0) --recalled_;
        return slots_[recalled_];
    }

    std::string_view next() {
        if (recalled_ + 1 < slots_.size() && !slots_[recalled_ + 1].empty()) ++recalled_;
        return slots_[recalled_];
    }

    void store(std::string_view command) {
        if (command.empty()) return;
        slots_[next_] = command;
        next_ = (next_ + 1) % slots_.size();
    }

private:
    std::array<std::string, kHistorySlots> slots_;
    size_t next_ = 0;
    size_t recalled_ = 0;
};

class WindowRoute final : public TermRoute {
public:
    explicit WindowRoute(TextWindow window) : window_(std::move(window)) {}

    void write(std::string_view text) override { textWin_output(window_, text); }

    // A frame that covers the error stream shows the progress in its title row. Another terminal shows it on the error
    // stream, and a file gets none.
    void writeProgress(std::string_view text) override {
        if (window_.frame->coversStandardError()) {
            overtypeProgress(text);
            window_.frame->setStatus(strUtil_trim(progress_));
            window_.frame->update(window_.control);
        } else if (stream_err().isTerminal()) {
            stream_err().write(text);
            stream_err().flush();
        }
        textWin_pollKeys(window_);
    }

    std::optional<std::string> readLine() override {
        for (;;) {
            const TextWindowMessage ending = textWin_readLine(window_);
            if (ending == TextWindowMessage::Line || ending == TextWindowMessage::Quit) return finishLine(ending);
        }
    }

    std::optional<std::string> readCommand() override {
        history_.beginRecall();
        for (;;) {
            switch (const TextWindowMessage ending = textWin_readLine(window_)) {
            case TextWindowMessage::PreviousLine: textWin_recall(window_, history_.previous()); break;
            case TextWindowMessage::NextLine: textWin_recall(window_, history_.next()); break;
            case TextWindowMessage::Restart:
                history_.beginRecall();
                textWin_recall(window_, "");
                break;
            case TextWindowMessage::Line: history_.store(textWin_input(window_)); [[fallthrough]];
            case TextWindowMessage::Quit: return finishLine(ending);
            }
        }
    }

    bool hasEnded() const override { return window_.ended; }
    bool canEnd() const override { return true; }
    bool isDialogue() override { return true; }

private:
    std::optional<std::string> finishLine(TextWindowMessage ending) {
        const std::string line(textWin_input(window_).substr(0, kMaxInputLength + 1));
        write("\n");
        return ending == TextWindowMessage::Line ? std::optional(line) : std::nullopt;
    }

    void overtypeProgress(std::string_view text) {
        for (const char character : text) {
            if (character == '\r') {
                progressColumn_ = 0;
            } else {
                progress_.replace(progressColumn_++, 1, 1, character);
            }
        }
    }

    TextWindow window_;
    CommandHistory history_;
    std::string progress_;
    size_t progressColumn_ = 0;
};

}  // namespace

std::unique_ptr<TermRoute> term_windowRoute(TextWindow window) {
    return std::make_unique<WindowRoute>(std::move(window));
}

}  // namespace qrx::kez
