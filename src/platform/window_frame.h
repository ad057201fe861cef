// The frame of a window: it shows one edit control and delivers what the user does as a queue of messages.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/edit_control.h"

namespace qrx {

enum class WindowEvent {
    Character,  // also Enter, Backspace, Esc and the control keys, by their ASCII codes
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Delete,
    WheelUp,  // from here on, the mouse
    WheelDown,
    MousePress,
    MouseDrag,
};

struct WindowMessage {
    WindowEvent event = WindowEvent::Character;
    std::string character{};  // one whole character in UTF-8
    bool shift = false;
    ScreenPoint point{};  // of the mouse

    bool isKey() const { return event < WindowEvent::WheelUp; }
    bool operator==(const WindowMessage&) const = default;
};

class WindowFrame {
public:
    virtual ~WindowFrame() = default;

    // The next message, when one is waiting. Mouse positions count from the corner of the control.
    virtual std::optional<WindowMessage> peekMessage() = 0;

    // Shows the control and waits for a message, keeping the control the size of the frame. None when a signal ends the
    // wait or the user is gone.
    virtual std::optional<WindowMessage> getMessage(EditControl& control) = 0;

    // Shows the control while the program is busy. A flood of calls is thinned out.
    virtual void update(EditControl& control) = 0;

    // A note that takes the place of the title for as long as it is not empty.
    virtual void setStatus(std::string_view status) = 0;

    virtual void copyToClipboard(std::string_view text) = 0;

    // Whether what is written to standard error would scribble over the frame.
    virtual bool coversStandardError() const = 0;
};

// A frame that fills the terminal until it is destroyed; null unless standard input and output are a terminal.
std::unique_ptr<WindowFrame> windowFrame_create(std::string_view title);

}  // namespace qrx
