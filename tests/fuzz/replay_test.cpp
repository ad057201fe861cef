// Feeds each target nothing, and then every input in its folder of corpus/. Those are inputs that once failed.
#include <filesystem>

#include <gtest/gtest.h>

#include "fuzz/targets.h"
#include "support/scratch.h"

namespace qrx::test {
namespace {

namespace fs = std::filesystem;

TEST(Fuzz, InputsThatOnceFailed) {
    for (const FuzzTarget& target : fuzz_targets()) {
        fuzz_run(target, "");
        std::error_code noFolder;
        for (const auto& entry : fs::directory_iterator(fs::path(QRX_CORPUS_FOLDER) / target.name, noFolder)) {
            std::clog << entry.path() << '\n';
            fuzz_run(target, readFile(entry.path()));
        }
    }
}

}  // namespace
}  // namespace qrx::test
