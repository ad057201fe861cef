// The map file: the application's commands and global symbols, for people to read.
#include <algorithm>

#include "linker/qrxld/link.h"
#include "linker/qrxld/symbols.h"
#include "tools/sort.h"

namespace qrx::ld {

namespace {

using SymbolList = std::vector<const LinkSymbol*>;

// Writes one line for each defined symbol that is a command, in the order of definition, with all
// the numbers under which its code is entered in the command table.
void listCommands(TextSink& map, const Link& link, std::string_view outputName) {
    const std::vector<LinkSymbol*>& defined = link.symbols.defined;
    if (std::none_of(defined.begin(), defined.end(), [](const LinkSymbol* symbol) { return symbol->command; })) {
        return text_formatTo(map, "\nFile %s contains no commands.\n", outputName);
    }

    // A copy is sorted, because the link is const here and its own table has to keep its order.
    std::vector<CommandTableEntry> commands = link.application.commands;
    const auto byOffset = [](const auto& a, const auto& b) { return a.codeOffset < b.codeOffset; };
    sort_quick(commands, byOffset);

    map.write("\n\n    COMMAND NAMES                       NUMBERS\n\n");
    for (const LinkSymbol* symbol : defined) {
        if (!symbol->command) continue;
        text_formatTo(map, "%-40.40s", symbol->name);
        // byOffset looks at codeOffset alone, so the key needs no other field.
        const CommandTableEntry key{.codeOffset = symbol->value};
        // Several commands may share one function. With entries 1 at offset 0x40, 2 at 0x90 and 3
        // at 0x40, a symbol whose value is 0x40 gets both 1 and 3. The search needs the table
        // sorted by the same byOffset.
        const auto [first, last] = std::equal_range(commands.begin(), commands.end(), key, byOffset);
        std::for_each(first, last, [&](const auto& command) { text_formatTo(map, "0x%0x  ", command.number); });
        map.write("\n");
    }
}

void listSymbols(TextSink& map, const Application& application, const SymbolList& symbols) {
    map.write("\n\nNAME                      OFFSET        SEG   SIZE\n\n");
    for (const LinkSymbol* symbol : symbols) {
        // Function alone counts as code. A symbol of any other kind is listed as DATA, and with
        // its size, which is left blank for code.
        const bool isCode = symbol->kind == SymbolKind::Function;
        // An undefined symbol has no offset worth computing, so qrxld_segmentOffset is asked only
        // about defined ones.
        const FormatArg offset = symbol->defined ? FormatArg(qrxld_segmentOffset(application, *symbol)) : "UNRESOLVED";
        const FormatArg size = isCode ? "" : FormatArg(symbol->size);
        text_formatTo(map, "%-26.26s %-10s   %s   %-6s", symbol->name, offset, isCode ? "CODE" : "DATA", size);
        if (symbol->kind == SymbolKind::InitialisedData) map.write(" initialized ");
        if (symbol->command) map.write(" command ");
        map.write("\n");
    }
}

// Undefined symbols come in the order in which they were first met, defined ones in that of their
// definition. No symbol comes twice as long as table.defined holds just those whose defined flag
// is set.
SymbolList undefinedThenDefined(const SymbolTable& table) {
    SymbolList symbols;
    for (const LinkSymbol& symbol : table.all) {
        if (!symbol.defined) symbols.push_back(&symbol);
    }
    symbols.insert(symbols.end(), table.defined.begin(), table.defined.end());
    return symbols;
}

}  // namespace

std::string qrxld_mapText(const Link& link, std::string_view outputName) {
    StringSink map;
    text_formatTo(map, "Map File for %s\n\n", outputName);
    text_formatTo(map, "Stack size is %d bytes\n", link.application.stackSize);
    text_formatTo(map, "Common stack is %sused\n", link.options.commonStack ? "" : "not ");
    listCommands(map, link, outputName);
    map.write("\n");

    const MapOptions& options = link.options.map;
    SymbolList symbols = undefinedThenDefined(link.symbols);
    // A plain -m sets neither flag and gets the list by name. With -ml only the list by location
    // is written, with -mnl both, by name first.
    if (options.byName || !options.byLocation) {
        sort_quick(symbols, [](const LinkSymbol* a, const LinkSymbol* b) { return a->name < b->name; });
        listSymbols(map, link.application, symbols);
    }
    if (options.byLocation) {
        sort_quick(symbols, [](const LinkSymbol* a, const LinkSymbol* b) {
            // The kind is compared first because a value is an offset within the segment of its
            // kind: 0x20 in code and 0x20 in data are unrelated places.
            return std::pair(a->kind, a->value) < std::pair(b->kind, b->value);
        });
        listSymbols(map, link.application, symbols);
    }
    // The text is a member of a local, which a plain return would copy, hence the explicit move.
    return std::move(map.text);
}

}  // namespace qrx::ld
