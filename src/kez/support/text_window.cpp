#include "kez/support/text_window.h"

#include <algorithm>
#include <utility>

#include "platform/glyph.h"
#include "platform/process.h"
#include "platform/streams.h"
#include "tools/bytes.h"

namespace qrx::kez {
namespace {

constexpr std::string_view kTitle = "Quorvantelis Text Window";
constexpr std::string_view kInterruptNotice = "Interrupted: the editor ends at its next output";
constexpr size_t kTrimThreshold = 29966;
constexpr size_t kTypeAheadCapacity = 100;
constexpr size_t kLongestDebuggerSwitch = 9;
constexpr std::ptrdiff_t kRowsPerWheelStep = 3;

constexpr char kCtrlC = '\x03';
constexpr char kCtrlR = '\x12';
constexpr char kCtrlX = '\x18';
constexpr char kEscape = '\x1B';

// ---- Writing ----

// Debugger output is the error stream. Where the frame covers that, the control is the only place to show it.
void chooseOutput(TextWindow& window) {
    const std::string debugger = process_variable("QV_USEOUTPUTDEBUGSTRING").value_or("");
    const bool toDebugger =
        !debugger.empty() && debugger.size() <= kLongestDebuggerSwitch && !window.frame->coversStandardError();
    window.output = toDebugger ? TextWindowOutput::Debugger : TextWindowOutput::Control;
}

// An existing log is written over from its start, and not cut.
void openConsoleLog(TextWindow& window) {
    const std::string name = process_variable("QV_CONSOLELOG").value_or("");
    if (name.empty()) {
        return;
    }
    FsFile& log = window.consoleLog;
    fs_fileSetName(log, name);
    const CondValue status = fs_fileExists(log).ok() ? fs_fileOpen(log) : fs_fileCreate(log);
    textWin_output(window, (status.ok() ? "Logging to " : "Failed to open console log ") + name + "\n");
}

void writeToLog(TextWindow& window, std::string_view text) {
    if (fs_fileIsOpen(window.consoleLog) && !text.empty() && !fs_fileWrite(window.consoleLog, bytesOfText(text)).ok()) {
        static_cast<void>(fs_fileClose(window.consoleLog));  // a log that fails to be written is given up
    }
}

// A control that runs out of space is emptied.
void putText(EditControl& control, TextRange place, std::string_view text) {
    if (!control.replace(place, text)) {
        control.replace({0, control.end()}, text.substr(text.size() - std::min(text.size(), kTrimThreshold)));
    }
}

void writeToControl(TextWindow& window, std::string_view text) {
    EditControl& control = window.control;
    control.moveCaret(window.afterCarriageReturn ? window.inputStart : control.end());
    while (!text.empty()) {
        const size_t caret = control.caret();
        if (text.front() == '\n') {
            putText(control, {control.end(), control.end()}, "\n");
            window.afterCarriageReturn = false;
            text.remove_prefix(1);
        } else if (text.front() == '\r') {
            control.moveCaret(std::clamp(window.inputStart, control.lineStart(caret), caret));
            window.afterCarriageReturn = true;
            text.remove_prefix(1);
        } else {
            const std::string_view run = text.substr(0, text.find_first_of("\r\n"));
            putText(control, {caret, window.afterCarriageReturn ? caret + run.size() + 1 : caret}, run);
            text.remove_prefix(run.size());
        }
    }
    window.inputStart = control.caret();
    if (window.inputStart > kTrimThreshold) {
        textWin_trim(window);
    }
    control.scrollToCaret();
}

// ---- Keys ----

void interrupt(TextWindow& window) {
    window.control.moveCaret(window.control.end());
    window.interrupted = true;
    window.frame->setStatus(kInterruptNotice);
}

bool isEditable(const TextWindow& window) { return window.control.selection().begin >= window.inputStart; }

void copySelection(TextWindow& window) {
    if (!window.control.selection().empty()) {
        window.frame->copyToClipboard(window.control.selectedText());
    }
}

// Erases the selection, or without one the character between the caret and its neighbour, as far as that is input.
void erase(TextWindow& window, size_t neighbour) {
    EditControl& control = window.control;
    if (control.selection().empty() && neighbour >= window.inputStart && isEditable(window)) {
        control.extendSelection(neighbour);
    }
    if (isEditable(window)) {
        control.replace(control.selection(), "");
    }
}

void insert(TextWindow& window, std::string_view character) {
    EditControl& control = window.control;
    if (static_cast<u8>(character.front()) < ' ' && character != "\t") {
        return;
    }
    if (!isEditable(window)) {
        control.moveCaret(control.end());
    }
    control.replace(control.selection(), character);
}

void handleCharacter(TextWindow& window, std::string_view character) {
    EditControl& control = window.control;
    switch (character.front()) {
    case '\r':
        control.moveCaret(control.end());
        textWin_postInput(window, TextWindowMessage::Line);
        break;
    case kCtrlR: textWin_postInput(window, TextWindowMessage::Restart); break;
    case '\b': erase(window, control.characterBefore(control.caret())); break;
    case kEscape: control.replace({window.inputStart, control.end()}, ""); break;
    case kCtrlX:
        copySelection(window);
        erase(window, control.caret());
        break;
    case kCtrlC:
        if (control.selection().empty()) {
            interrupt(window);
        }
        copySelection(window);
        break;
    default: insert(window, character);
    }
}

// Where a key takes the caret. Only a selection may reach from the input back into the output.
size_t caretTarget(const TextWindow& window, const WindowMessage& key) {
    const EditControl& control = window.control;
    const size_t caret = control.caret();
    switch (key.event) {
    case WindowEvent::Left: return key.shift || caret > window.inputStart ? control.characterBefore(caret) : caret;
    case WindowEvent::Right: return control.characterAfter(caret);
    case WindowEvent::Up: return control.rowsFrom(caret, -1);
    case WindowEvent::Down: return control.rowsFrom(caret, 1);
    case WindowEvent::Home:
        return key.shift && caret <= window.inputStart ? control.lineStart(caret) : window.inputStart;
    case WindowEvent::End: return control.lineEnd(caret);
    default: return control.positionAt(key.point);
    }
}

// How far a message scrolls the view; 0 for the messages that do something else.
std::ptrdiff_t rowsToScroll(const EditControl& control, WindowEvent event) {
    const std::ptrdiff_t page = std::max<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(control.viewSize().rows) - 1, 1);
    switch (event) {
    case WindowEvent::PageUp: return -page;
    case WindowEvent::PageDown: return page;
    case WindowEvent::WheelUp: return -kRowsPerWheelStep;
    case WindowEvent::WheelDown: return kRowsPerWheelStep;
    default: return 0;
    }
}

void handleMessage(TextWindow& window, const WindowMessage& message) {
    EditControl& control = window.control;
    if (const std::ptrdiff_t rows = rowsToScroll(control, message.event); rows != 0) {
        control.scroll(rows);
        return;
    }
    if (message.event == WindowEvent::Character) {
        handleCharacter(window, message.character);
    } else if (message.event == WindowEvent::Delete) {
        erase(window, control.characterAfter(control.caret()));
    } else if (message.shift || message.event == WindowEvent::MouseDrag) {
        control.extendSelection(caretTarget(window, message));
    } else if (message.event == WindowEvent::Up) {
        textWin_postInput(window, TextWindowMessage::PreviousLine);
    } else if (message.event == WindowEvent::Down) {
        textWin_postInput(window, TextWindowMessage::NextLine);
    } else {
        control.moveCaret(caretTarget(window, message));
    }
    control.scrollToCaret();
}

template <typename Message>
Message takeFirst(std::deque<Message>& queue) {
    Message first = std::move(queue.front());
    queue.pop_front();
    return first;
}

}  // namespace

std::optional<TextWindow> textWin_create() {
    std::unique_ptr<WindowFrame> frame = windowFrame_create(kTitle);
    return frame ? std::optional(TextWindow{.frame = std::move(frame)}) : std::nullopt;
}

void textWin_output(TextWindow& window, std::string_view text) {
    if (window.output == TextWindowOutput::Undecided) {
        chooseOutput(window);
        openConsoleLog(window);
    }
    window.ended = window.ended || window.interrupted;
    if (window.ended) {
        return;
    }
    writeToLog(window, text);
    if (window.output == TextWindowOutput::Debugger) {
        stream_err().write(glyph_visibleText(text));
        stream_err().flush();
        textWin_recall(window, "");
    } else {
        writeToControl(window, text);
    }
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        window.frame->update(window.control);
        textWin_pollKeys(window);
    }
}

TextWindowMessage textWin_readLine(TextWindow& window) {
    if (std::exchange(window.interrupted, false)) window.frame->setStatus("");
    if (window.afterCarriageReturn) {
        // What the prompt has not overwritten is no input.
        textWin_recall(window, "");
        window.afterCarriageReturn = false;
    }
    textWin_replayTypeAhead(window);
    while (window.posted.empty()) {
        const std::optional<WindowMessage> message = window.frame->getMessage(window.control);
        if (!message) return TextWindowMessage::Quit;
        handleMessage(window, *message);
    }
    return takeFirst(window.posted);
}

std::optional<WindowMessage> textWin_waitKey(TextWindow& window) {
    for (;;) {
        std::optional<WindowMessage> message = window.frame->getMessage(window.control);
        if (!message || message->isKey()) return message;
        handleMessage(window, *message);
    }
}

void textWin_postInput(TextWindow& window, TextWindowMessage message) { window.posted.push_back(message); }

std::string_view textWin_input(const TextWindow& window) {
    return window.control.textOf({window.inputStart, window.control.end()});
}

void textWin_recall(TextWindow& window, std::string_view text) {
    window.control.replace({window.inputStart, window.control.end()}, text);
    window.control.scrollToCaret();
}

void textWin_pollKeys(TextWindow& window) {
    while (std::optional<WindowMessage> message = window.frame->peekMessage()) {
        if (message->character.starts_with(kCtrlC)) {
            interrupt(window);
        } else if (message->isKey() && !window.interrupted && window.typeAhead.size() < kTypeAheadCapacity) {
            window.typeAhead.push_back(std::move(*message));
        }
    }
}

void textWin_replayTypeAhead(TextWindow& window) {
    while (window.posted.empty() && !window.typeAhead.empty()) handleMessage(window, takeFirst(window.typeAhead));
}

void textWin_trim(TextWindow& window) {
    EditControl& control = window.control;
    const size_t cut = std::min(control.lineStart(control.end() / 4), window.inputStart);
    control.replace({0, cut}, "");
    control.moveCaret(control.end());
    window.inputStart -= cut;
}

}  // namespace qrx::kez
