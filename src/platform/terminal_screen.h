// The terminal taken over as a whole: its alternate screen, raw keys and mouse reports.
//
// It is put back as it was when the object goes, when a signal ends the process, and while the process is stopped.
#pragma once

#include <string_view>

#include "platform/edit_control.h"

namespace qrx {

class TerminalScreen {
public:
    // Whether standard input and output are a terminal that can address its cursor.
    static bool isAvailable();

    // There is one terminal, so only one of these may live at a time.
    explicit TerminalScreen(std::string_view title);
    ~TerminalScreen();
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;

    ScreenSize size() const;
    bool showsStandardError() const;

    // True, once, after a resize or a stop has spoilt what was on the screen.
    bool takeDamage();

    void send(std::string_view bytes);
};

}  // namespace qrx
