// Turns the bytes that a terminal sends for keys and the mouse into window messages.
#pragma once

#include <optional>
#include <string_view>

#include "platform/window_frame.h"

namespace qrx {

struct DecodedKey {
    size_t length = 0;                       // 0 when the bytes are only the beginning of a key
    std::optional<WindowMessage> message{};  // none for a sequence without meaning here
};

// Only time tells the Esc key from the beginning of a sequence.
enum class MoreBytes { MayFollow, None };

// Decodes the first key of some bytes. With MoreBytes::None at least one byte is always taken.
DecodedKey keyDecoder_next(std::string_view bytes, MoreBytes more);

}  // namespace qrx
