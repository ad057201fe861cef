// Whichever write fails, the librarian says so and the old library stays as it was.
#include "rsc/library_fixture.h"
#include "rsctools/qrxra/qrxra.h"

namespace qrx::test {
namespace {

using Librarian = RscTest;

int stepsBeforeFault = 0;
StoreStep failedStep = StoreStep::Create;

SystemError failOneStep(StoreStep step) {
    if (stepsBeforeFault-- != 0) return {};
    failedStep = step;
    return {ENOSPC};
}

TEST_F(Librarian, SurvivesEveryFailedWrite) {
    for (const std::string name : {"old", "new"}) {
        const RscFileHandle file = create(name + ".rsc");
        put(file, 1, name + std::string(100'000, '.'), name);
        close(file);
    }
    const std::string old = readFile("old.rsc");

    for (int step = 0;; ++step) {
        writeFile("old.rsc", old);
        stepsBeforeFault = step;
        fault_setHook(failOneStep);
        const auto [status, messages] = runProgram(ra::qrxra_main, {"-oold.rsc", "new"});
        fault_setHook(nullptr);
        if (status == 0) {
            // Only the close of the old library, which has been replaced by then, may fail without a word.
            EXPECT_TRUE(stepsBeforeFault >= 0 || failedStep == StoreStep::Close);
            break;
        }

        EXPECT_NE(messages.find("### Cannot write to output file: old.rsc\n"), std::string::npos) << step;
        EXPECT_TRUE(readFile("old.rsc") == old) << step;
        const std::vector<std::string> files = folder_.files();
        ASSERT_EQ(files.size(), failedStep == StoreStep::Rename ? 3u : 2u) << step;
        if (failedStep == StoreStep::Rename) {
            EXPECT_TRUE(messages.ends_with("### Data was saved to a file called: " + files.front() + "\n"));
            EXPECT_TRUE(rsc_isResourceFile(files.front()));
            ASSERT_FALSE(path_remove(files.front()));
        }
    }
    const RscFileHandle merged = open("old.rsc");
    EXPECT_EQ(get(merged, 1, "old").substr(0, 3) + get(merged, 1, "new").substr(0, 3), "oldnew");
}

}  // namespace
}  // namespace qrx::test
