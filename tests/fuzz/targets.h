// The fuzz targets: one for each thing that the programs read.
#pragma once

#include <span>
#include <string_view>

namespace qrx::test {

struct FuzzTarget {
    std::string_view name;
    void (*feed)(std::string_view input);  // in an empty current folder
};

std::span<const FuzzTarget> fuzz_targets();

// Feeds the input to the target's programs. Aborts when they break a promise that holds for every input.
void fuzz_run(const FuzzTarget& target, std::string_view input);

}  // namespace qrx::test
