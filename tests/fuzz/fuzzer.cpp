// libFuzzer's entry. FUZZ_TARGET names the target.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/targets.h"
#include "platform/process.h"

namespace {

const qrx::test::FuzzTarget& chosenTarget() {
    const std::optional<std::string> name = qrx::process_variable("FUZZ_TARGET");
    for (const qrx::test::FuzzTarget& target : qrx::test::fuzz_targets()) {
        if (target.name == name) return target;
    }
    std::fputs("FUZZ_TARGET names no target.\n", stderr);
    std::exit(EXIT_FAILURE);
}

}  // namespace

// The programs turn faults into fatal errors, which must not hide one from the fuzzer.
extern "C" const char* __asan_default_options() {
    return "handle_segv=2:handle_abort=2:handle_sigill=2:handle_sigfpe=2";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const qrx::test::FuzzTarget& target = chosenTarget();
    qrx::test::fuzz_run(target, {reinterpret_cast<const char*>(data), size});
    return 0;
}
