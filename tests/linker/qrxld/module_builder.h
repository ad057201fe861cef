// Puts together modules that the compiler would not write: old formats, odd kinds, broken chains.
#pragma once

#include <string>

#include "objfmt/debug_records.h"
#include "objfmt/module.h"
#include "support/scratch.h"

namespace qrx::test {

struct ModuleBuilder {
    ObjectModuleHeader header{.flags = kModuleHeaderComplete};
    std::vector<il32> code;
    std::vector<il32> data;
    u32 uninitialisedSize = 0;
    std::vector<CommandTableEntry> commands;
    std::vector<DataChainEntry> dataChains;
    std::vector<ObjectSymbol> symbols;
    std::vector<il32> classList;
    // Either empty or one text for each of kDebugSections, in that order, as debugArea() takes one
    // for each.
    std::vector<std::string> debugSections;
    ByteBuffer names;

    // The returned reference lasts until the next symbol is added, which may move the vector, so
    // its fields must be set before that.
    ObjectSymbol& symbol(std::string_view name, SymbolKind kind, u32 bits, i32 value = 0) {
        const auto nameOffset = static_cast<u32>(names.appendText(name));
        return symbols.emplace_back(
            ObjectSymbol{.nameOffset = nameOffset, .flags = static_cast<u32>(kind) | bits, .value = value});
    }

    ObjectSymbol& define(std::string_view name, SymbolKind kind, i32 value = 0) {
        return symbol(name, kind, kSymbolGlobal | kSymbolDefined, value);
    }

    ObjectSymbol& refer(std::string_view name, SymbolKind kind) { return symbol(name, kind, kSymbolGlobal); }

    // Room for the header comes first and is filled last, when the extents of the parts are known.
    // They go into a copy, so a test can change the builder and write it again.
    void write(const std::string& path) const {
        ObjectModuleHeader written = header;
        // Clearing kModuleHeaderComplete in `flags` writes only the front of the header, and the
        // parts then begin that much earlier.
        const size_t headerSize = header.flags & kModuleHeaderComplete ? sizeof header : kShortModuleHeaderSize;
        ByteBuffer file;
        file.appendZeros(headerSize);
        written.code = extent_append(file, bytesOfAll(code));
        written.data = extent_append(file, bytesOfAll(data));
        written.totalDataSize = written.data.size + uninitialisedSize;
        written.symbols = extent_append(file, bytesOfAll(symbols));
        written.names = extent_append(file, names.view());
        written.commands = extent_append(file, bytesOfAll(commands));
        written.dataChains = extent_append(file, bytesOfAll(dataChains));
        if (!classList.empty()) {
            // The list must be in the file before the record that holds its extent.
            OqrxInitializerInfo info;
            info.lists[OqrxInitializerInfo::kClasses] = extent_append(file, bytesOfAll(classList));
            written.oqrxInfo = extent_append(file, bytesOf(info));
        }
        if (!debugSections.empty()) written.debugArea = extent_append(file, debugArea().view());
        file.putBytes(0, bytesOf(written).first(headerSize));
        writeFile(path, file.view().chars());
    }

private:
    ByteBuffer debugArea() const {
        ByteBuffer area;
        DebugDirectory directory{.lastLine = 77};
        // The directory is written twice: here to reserve its place, so that offsets count from
        // the start of the area, and again once the extents are filled in.
        area.append(directory);
        for (size_t at = 0; at < kDebugSections.size(); ++at) {
            directory.*kDebugSections[at] = extent_append(area, bytesOfText(debugSections[at]));
        }
        area.put(0, directory);
        return area;
    }
};

}  // namespace qrx::test
