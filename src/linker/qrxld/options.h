// The linker's command line.
#pragma once

#include <string>
#include <vector>

#include "platform/integers.h"
#include "tools/args.h"

namespace qrx::ld {

constexpr u32 kMinimumStackSize = 1000;

enum class DebugLevel {
    Reduced,  // names, scopes and lines
    Full,
    None,
};

struct MapOptions {
    bool wanted = false;
    bool byName = false;
    bool byLocation = false;
};

struct LinkOptions {
    std::vector<std::string> inputs;
    std::string outputName;  // each of these texts is empty when it was not given
    std::string exportSpec;
    std::string taskId;
    std::optional<u32> stackSize;
    DebugLevel debugLevel = DebugLevel::Reduced;
    MapOptions map;
    bool commonStack = true;
    bool convertResources = true;
    size_t verbosity = 0;
};

// A bad command line ends the program with the usage text.
LinkOptions qrxld_parseOptions(std::span<const std::string> words);

void qrxld_addInput(LinkOptions& options, std::string_view name);

// Adds the inputs that QRXLD_STDLIB names.
void qrxld_addStdLibs(LinkOptions& options);

[[noreturn]] void qrxld_usage();

}  // namespace qrx::ld
