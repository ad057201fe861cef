#include "objfmt/reading.h"

#include "platform/file.h"
#include "tools/text_format.h"
#include "tools/tool.h"

namespace qrx {

std::optional<ByteView> LoadedFiles::load(std::string_view path) {
    std::vector<u8>& bytes = files_.emplace_back();
    if (file_readBytes(path, bytes)) return std::nullopt;
    return bytes;
}

void reading_reportDamage(std::string_view what, std::string_view damage) {
    tool_fatal(text_format("Damaged %s: %s.", what, damage));
}

}  // namespace qrx
