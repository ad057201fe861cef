/*
 * Turns a flag word into text by walking a table of names in order; the form for values builds on
 * the plain list and overwrites its first character.
 */
#include "kez/elements/classes/flag_list.h"

namespace qrx::kez {

std::string flagList_format(u16 word, std::span<const FlagName> names, std::string_view separator) {
    std::string list;
    for (const FlagName& flag : names) {
        const std::string_view name = (word & flag.bit) != 0 ? flag.whenSet : flag.whenClear;
        // Skipping comes before the separator is added, so unnamed bits leave no stray separators.
        if (name.empty()) continue;
        if (!list.empty()) list += separator;
        list += name;
    }
    return list;
}

std::string flagList_formatAsValue(u16 word, std::span<const FlagName> names) {
    std::string list = flagList_format(word, names, "");
    if (list.empty()) return "=";
    // The first name's own comma is lost here, so a name without one would lose its first letter.
    list.front() = '=';
    return list;
}

}  // namespace qrx::kez
