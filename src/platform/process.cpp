#include "platform/process.h"

#include <unistd.h>

#include <cstdlib>

namespace qrx {

std::optional<std::string> process_variable(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return value;
}

void process_exitNow(int status) { ::_exit(process_exitStatus(status)); }

}  // namespace qrx
