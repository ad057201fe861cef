// The text window: an edit control that behaves like a console. Output is appended at the end, and the user types only
// after the prompt. It runs on the program's own thread: messages are handled while the program waits for a line, and
// keys that are typed while it prints are kept for the next read.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kez/support/fs_file.h"
#include "platform/edit_control.h"
#include "platform/window_frame.h"

namespace qrx::kez {

enum class TextWindowOutput { Undecided, Control, Debugger };

// What ends the reading of a line.
enum class TextWindowMessage { Line, PreviousLine, NextLine, Restart, Quit };

// The window is on the terminal for as long as this object lives.
struct TextWindow {
    std::unique_ptr<WindowFrame> frame;
    EditControl control{};
    size_t inputStart = 0;  // what lies before it is output and prompt, and cannot be edited
    bool afterCarriageReturn = false;
    bool interrupted = false;  // Ctrl-C was typed: the next write ends the program, unless a read comes first
    bool ended = false;        // that write has come
    TextWindowOutput output = TextWindowOutput::Undecided;
    FsFile consoleLog{};
    std::deque<WindowMessage> typeAhead{};
    std::deque<TextWindowMessage> posted{};  // for the line reader
};

// None when there is no terminal to show it on.
std::optional<TextWindow> textWin_create();

// Writes at the end. After a lone carriage return, the next text overwrites the last one.
void textWin_output(TextWindow& window, std::string_view text);

// Lets the user edit the input, until a key ends that or the user is gone. A further call goes on with the same input.
TextWindowMessage textWin_readLine(TextWindow& window);
std::string_view textWin_input(const TextWindow& window);

// Waits for a key, which does nothing else; the mouse works meanwhile. None when the user is gone.
std::optional<WindowMessage> textWin_waitKey(TextWindow& window);

// Leaves a message for textWin_readLine to answer.
void textWin_postInput(TextWindow& window, TextWindowMessage message);

// Puts a text in the place of the input, to be edited further.
void textWin_recall(TextWindow& window, std::string_view text);

// Takes the keys that were typed meanwhile into the type-ahead queue. Ctrl-C among them interrupts. What the
// mouse did is dropped, because the text has moved on under it.
void textWin_pollKeys(TextWindow& window);

// Lets the keys of that queue act, up to one that ends the reading of a line. The others wait for the next line.
void textWin_replayTypeAhead(TextWindow& window);

// Deletes the oldest quarter of the text, up to the start of a line.
void textWin_trim(TextWindow& window);

}  // namespace qrx::kez
