/*
 * Words an errno value through strerror, whose storage a later call may reuse.
 */
#include "platform/system_error.h"

#include <cstring>

namespace qrx {

std::string_view SystemError::text() const { return std::strerror(number); }

}  // namespace qrx
