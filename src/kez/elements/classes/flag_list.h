// Flag words shown as lists of names.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/integers.h"

namespace qrx::kez {

// An empty name adds nothing to the list.
struct FlagName {
    u16 bit;
    std::string_view whenSet;
    std::string_view whenClear = {};
};

std::string flagList_format(u16 word, std::span<const FlagName> names, std::string_view separator);

// For names that each bring their own comma: ", color, weight" is shown as "= color, weight".
std::string flagList_formatAsValue(u16 word, std::span<const FlagName> names);

}  // namespace qrx::kez
