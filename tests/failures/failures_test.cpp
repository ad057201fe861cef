// Every program's main job, with something going wrong at its first step that stores, then at its second, and so on.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "kez/elements/linkage.h"
#include "kez/elements/rollback.h"
#include "platform/faults.h"
#include "support/design/pieces.h"
#include "support/design/samples.h"
#include "support/programs.h"

namespace qrx::test {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

enum class Target { Product, Library };

struct Job {
    Program program;
    std::vector<std::string> words;
    std::string output;
    Target target = Target::Product;
};

// Each works on what those before it have made.
const Job kJobs[] = {
    {tg::qrxtg_main, {"types.mt"}, "types.r"},
    {rc::qrxrc_main, {"-h", "commands.r"}, "commands.h"},
    {rc::qrxrc_main, {"-fsparc", "aliased.r"}, "aliased.rsc"},
    {df::qrxdf_main, {"-wplotter.def", "plotter.dls"}, "plotter.dlo"},
    {cc::qrxcc_main, {"-c", "-g", "area.qc"}, "area.qo"},
    {ar::qrxar_main, {"a", "lib.ql", "area.qo"}, "lib.ql", Target::Library},
    {ar::qrxar_main, {"a", "lib.ql", "parcel.h", "types.mt"}, "lib.ql", Target::Library},
    {ar::qrxar_main, {"x", "lib.ql", "out/parcel.h"}, "out/parcel.h", Target::Library},
    {ar::qrxar_main, {"d", "lib.ql", "parcel.h"}, "lib.ql", Target::Library},
    {ld::qrxld_main, {"-m", "-ttask", "area.qo"}, "area.qa"},
    {ra::qrxra_main, {"-oall.rsc", "commands.rsc"}, "all.rsc", Target::Library},
    {ra::qrxra_main, {"-fvax", "-oall.rsc", "area.qa", "aliased.rsc"}, "all.rsc", Target::Library},
    {ra::qrxra_main, {"-fsparc", "-tLong", "commands.rsc", "all.rsc"}, "commands.rsc", Target::Library},
};

// What goes wrong, and at which step.
struct Mishap {
    static inline int step = 0;
    static inline int stepsSeen = 0;
    static inline int signal = 0;  // none: the step fails
    static inline StoreStep struck{};

    static SystemError strike(StoreStep kind) {
        if (stepsSeen++ != step) return {};
        struck = kind;
        if (signal == 0) return {ENOSPC};
        std::raise(signal);
        return {};
    }

    static Outcome during(Program program, const std::vector<std::string>& words, int atStep, int withSignal = 0) {
        step = atStep;
        stepsSeen = 0;
        signal = withSignal;
        fault_setHook(strike);
        Outcome outcome = runProgram(program, words);
        fault_setHook(nullptr);
        return outcome;
    }
};

constexpr int kNever = -1;

class Failures : public testing::Test {
protected:
    Files snapshot() const {
        Files files;
        for (const std::string& name : folder_.files()) files[name] = readFile(name);
        return files;
    }

    void restore(const Files& files) const {
        for (const std::string& name : folder_.files()) fs::remove(name);
        for (const auto& [name, contents] : files) writeFile(name, contents);
    }

    // Calls `attempt(job, step)` for each step of each job, always from the same files.
    template <typename Attempt>
    void forEveryStep(Attempt attempt) {
        fs::copy(QRX_EXAMPLE_FOLDER, ".");
        writeFile("out/parcel.h", "old");
        writeFile("aliased.r",
                  "typedef long L; resourceclass L 'Long';\n#pragma alias \"one\"\nL 1 = {1};\n"
                  "typedef long Unbuffered[20000]; resourceclass Unbuffered 'Huge'; Unbuffered 1 = {1};\n");
        for (const Job& job : kJobs) {
            before = snapshot();
            clean = Mishap::during(job.program, job.words, kNever);
            ASSERT_EQ(clean.status, 0) << clean.output;
            after = snapshot();
            const int steps = Mishap::stepsSeen;
            ASSERT_GT(steps, 0);
            for (int step = 0; step < steps; ++step) {
                SCOPED_TRACE(job.output + ", step " + std::to_string(step));
                restore(before);
                attempt(job, step);
            }
            restore(after);
        }
    }

    static bool holds(const Files& files, const Files::value_type& file) {
        return files.contains(file.first) && files.at(file.first) == file.second;
    }

    // Each file is as it was or as it should become, and no input or library is gone.
    void expectNothingHalfDone(const Job& job, const Files& left) const {
        for (const auto& file : left) EXPECT_TRUE(holds(before, file) || holds(after, file)) << file.first;
        for (const auto& [name, contents] : before) {
            EXPECT_TRUE(left.contains(name) || (name == job.output && job.target == Target::Product)) << name;
        }
    }

    static int statusOfChildThatGets(int signal, const Job& job, int step) {
        const pid_t child = fork();
        if (child == 0) {
            std::signal(SIGTERM, SIG_DFL);
            _exit(Mishap::during(job.program, job.words, step, signal).status);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }

    Files before;
    Files after;
    Outcome clean;

private:
    ScratchFolder folder_;
};

TEST_F(Failures, AFailedStepIsReportedAndLeavesNoOutput) {
    forEveryStep([&](const Job& job, int step) {
        const Outcome outcome = Mishap::during(job.program, job.words, step);
        Files left = snapshot();

        // When only its rename fails, the resource librarian leaves the merged file for the user, and says where.
        if (job.program == ra::qrxra_main && Mishap::struck == StoreStep::Rename) {
            const auto isMerged = [&](const auto& file) {
                return outcome.output.ends_with("### Data was saved to a file called: " + file.first + "\n") &&
                       file.second == after[job.output];
            };
            EXPECT_EQ(std::erase_if(left, isMerged), 1u) << outcome.output;
        }
        EXPECT_NE(outcome.output, clean.output);
        expectNothingHalfDone(job, left);
        if (outcome.output.find("Unable to open map file") != std::string::npos) return;  // which is no error
        EXPECT_NE(outcome.status, 0) << outcome.output;
        EXPECT_TRUE(!left.contains(job.output) || holds(before, *left.find(job.output)));
    });
}

TEST_F(Failures, ATerminatedToolCleansUp) {
    forEveryStep([&](const Job& job, int step) {
        EXPECT_NE(statusOfChildThatGets(SIGTERM, job, step), 0);
        expectNothingHalfDone(job, snapshot());
    });
}

TEST_F(Failures, AKilledToolLeavesTheOldFileOrTheNew) {
    forEveryStep([&](const Job& job, int step) {
        EXPECT_TRUE(WIFSIGNALED(statusOfChildThatGets(SIGKILL, job, step)));
        Files left = snapshot();
        std::erase_if(left, [](const auto& file) { return file.first.find(".qrx-") != std::string::npos; });
        expectNothingHalfDone(job, left);
    });
}

// Every file, the design file too, is as it was or as it should become.
TEST_F(Failures, TheEditorReportsEveryFailedStepAndLosesNoFile) {
    const std::string sound(smallDesign().chars());
    const char* const jobs[] = {
        "delete 4:6",
        "demarcate 9",
        "modify color=2 4",
        "backup",
        "backup old",
        "open/append more\nwrite 4:end",
        "open copy\nwrite 4:end",
        "set journal log\ntype 4",
    };
    for (const char* commands : jobs) {
        before = {
            {"a.dgn", sound}, {"more.ext", sound}, {"old.bak", "old"}, {"a.kez", commands + std::string("\nexit\n")}};
        const auto edit = [&](int step) {
            restore(before);
            return Mishap::during(kez::kez_main, {"a.dgn", "@a.kez"}, step);
        };
        clean = edit(kNever);
        ASSERT_EQ(clean.status, 0) << clean.output;
        after = snapshot();
        ASSERT_NE(after, before) << clean.output;

        for (int step = 0, steps = Mishap::stepsSeen; step < steps; ++step) {
            SCOPED_TRACE(commands + (", step " + std::to_string(step)));
            const Outcome outcome = edit(step);
            Files left = snapshot();
            left.erase("copy.ext");  // these two are new, and grow with every command
            left.erase("log.jnl");
            for (const auto& file : left) EXPECT_TRUE(holds(before, file) || holds(after, file)) << file.first;

            // Only closing the rollback file, whose name had gone with the command's end, may fail unseen.
            if (outcome.status == 0 && Mishap::struck == StoreStep::Close && holds(after, *left.find("a.dgn")))
                continue;
            EXPECT_NE(outcome.output.find("FS-E-DISKFULL"), std::string::npos) << outcome.output;
            EXPECT_EQ(outcome.status, 1);
        }
    }
}

// An output file that is appended to or created anew is all or nothing per command too. The elements go in several
// writes, and a kill at any step leaves the old output file or the new one, once it is opened for appending again,
// which says when it has undone a stopped write or emptying.
TEST_F(Failures, AKilledAppendOrCreateLeavesTheOldOutputOrTheNew) {
    const std::string source(linesDesign(20000).chars());
    for (const char* const commands : {"open/append more\nwrite whole\nexit\n", "open/create more\nexit\n"}) {
        SCOPED_TRACE(commands);
        before = {{"a.dgn", source}, {"more.ext", source}, {"a.kez", commands}};
        restore(before);
        clean = Mishap::during(kez::kez_main, {"a.dgn", "@a.kez"}, kNever);
        ASSERT_EQ(clean.status, 0) << clean.output;
        after = snapshot();
        ASSERT_NE(after["more.ext"], source);
        int undone = 0;
        for (int step = 0, steps = Mishap::stepsSeen; step < steps; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            restore(before);
            const pid_t child = fork();
            if (child == 0) _exit(Mishap::during(kez::kez_main, {"a.dgn", "@a.kez"}, step, SIGKILL).status);
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status));

            writeFile("b.kez", "open/append more\nexit\n");
            const Outcome reopened = runProgram(kez::kez_main, {"a.dgn", "@b.kez"});
            fs::remove("b.kez");
            EXPECT_EQ(reopened.status, 0) << reopened.output;
            const Files left = snapshot();
            EXPECT_EQ(left.size(), before.size()) << "a rollback file stays";
            EXPECT_TRUE(holds(before, *left.find("more.ext")) || holds(after, *left.find("more.ext")));
            if (reopened.output.find("KeZ-I-UNDONE: File <") != std::string::npos) {
                EXPECT_TRUE(holds(before, *left.find("more.ext")));
                ++undone;
            }
        }
        EXPECT_GT(undone, 0);
    }
}

// A command that changes the design file is all or nothing. Whichever step fails, the design file is the
// old one, unless the command had ended; whichever step is killed, the next open makes it the old one or the new one.
class EditorFailures : public Failures {
public:
    static Design damagedSmallDesign() {
        Design design = smallDesign();
        design.at<kez::DisplayHeader>(6).appearance.classAndProperties = 0;  // a linkage, but no flag for it
        design.at<kez::DisplayHeader>(14).graphicGroup = kBuiltGrafic + 1;   // the header's counter must follow
        return design;
    }

protected:
    void prepare(const Design& design, const char* commands) {
        before = {{"a.dgn", std::string(design.chars())}, {"a.kez", commands + std::string("\nexit\n")}};
        restore(before);
        clean = edit(kNever);
        ASSERT_EQ(clean.status, 0) << clean.output;
        after = snapshot();
        ASSERT_NE(after["a.dgn"], before["a.dgn"]) << clean.output;
        ASSERT_EQ(after.size(), before.size()) << "a rollback file stays";
        steps = Mishap::stepsSeen;
    }

    Outcome edit(int step, int signal = 0) {
        restore(before);
        return Mishap::during(kez::kez_main, {"a.dgn", "@a.kez"}, step, signal);
    }

    // Opens the design file once more, as a user would after a failure or a crash.
    Outcome reopen() {
        writeFile("b.kez", "exit\n");
        const Outcome outcome = runProgram(kez::kez_main, {"a.dgn", "@b.kez"});
        fs::remove("b.kez");
        return outcome;
    }

    void expectOldOrNew() {
        const Files left = snapshot();
        EXPECT_EQ(left.size(), before.size()) << "a rollback file stays";
        EXPECT_TRUE(holds(before, *left.find("a.dgn")) || holds(after, *left.find("a.dgn")));
    }

    int steps = 0;
};

// The texts from the 1301st element on are longer, so that new characters of the old length change the earlier ones
// in place and shorten the later: the window has moved over the earlier ones long before the rest of the file moves.
Design mixedTexts() { return textsDesign(1800, 1300); }

// A repair that mends the first line in place, and only when the window has long written that back cuts a linkage
// without its flag out of the last: a failure or a kill undoes the first repair too.
Design farApartRepairs() {
    DesignBuilder builder(DesignKind::Design2d);
    for (i32 i = 0; i < 1300; ++i) builder.add(builder.line({i, 0}, {i, 100}));
    const u32 last = builder.add(builder.line({-50, -60}, {70, 80}).userLinkage(kez::TagLinkage::kUserId, {14, 0}));
    Design design = builder.finish();
    design.at<kez::DisplayHeader>(4).appearance.classAndProperties = kez::property::kAttributes;  // but no linkage
    design.at<kez::DisplayHeader>(last).appearance.classAndProperties = 0;
    return design;
}

// The cell and the complex chain and shape deleted with their components.
Design deletedSmallDesign() { return allDeleted(smallDesign()); }

// Commands that change the size, and commands that change many elements in place.
const std::pair<const char*, Design (*)()> kChanges[] = {
    {"remove 5:9", smallDesign},
    {"modify length=40 4", smallDesign},     // grows
    {"modify length=20 5", smallDesign},     // shrinks
    {"modify length=40 4:12", smallDesign},  // moves the tail nine times, and the headers round the components
    {"set repair/attrflag=delete\nrepair whole", EditorFailures::damagedSmallDesign},  // and writes the file header
                                                                                       // last, far before the move
    {"modify characters=\"Hall 01 of 99\" whole/type=17", mixedTexts},
    {"set repair/attrflag=delete\nrepair whole", farApartRepairs},
    {"modify color=5 whole", smallDesign},
    {"delete whole", smallDesign},
    {"undelete whole/all", deletedSmallDesign},
    {"modify xlow=123456789 22", [] { return linesDesign(40); }},  // one element, whose word crosses a sector
};

TEST_F(EditorFailures, AFailedStepUndoesTheChangeAtOnce) {
    for (const auto& [commands, design] : kChanges) {
        prepare(design(), commands);
        const bool grows = after["a.dgn"].size() > before["a.dgn"].size();
        bool roomWasRefused = false;
        for (int step = 0; step < steps; ++step) {
            SCOPED_TRACE(commands + (", step " + std::to_string(step)));
            const Outcome outcome = edit(step);
            const Files left = snapshot();
            if (left == after) {
                // The command had ended, and its change was on the disk. Only closing a file was left to fail.
                EXPECT_EQ(Mishap::struck, StoreStep::Close) << outcome.output;
            } else {
                EXPECT_EQ(left, before) << outcome.output;
                EXPECT_NE(outcome.output.find("FS-E-DISKFULL"), std::string::npos) << outcome.output;
                EXPECT_EQ(outcome.status, 1);
            }
            roomWasRefused |= grows && Mishap::struck == StoreStep::Resize && left == before;
            EXPECT_EQ(reopen().output.find("undone"), std::string::npos);
            expectOldOrNew();
        }
        EXPECT_EQ(roomWasRefused, grows) << commands;
    }
}

// Fails one read of the design file, which is named by its inode, since it is written anew for every run.
struct Misread {
    static inline int read = 0;
    static inline int readsSeen = 0;
    static inline ino_t design = 0;

    static SystemError strike(int descriptor) {
        struct stat status {};
        if (fstat(descriptor, &status) != 0 || status.st_ino != design) return {};
        return readsSeen++ == read ? SystemError{EIO} : SystemError{};
    }

    static Outcome during(int atRead) {
        struct stat status {};
        stat("a.dgn", &status);
        design = status.st_ino;
        read = atRead;
        readsSeen = 0;
        fault_setReadHook(strike);
        Outcome outcome = runProgram(kez::kez_main, {"a.dgn", "@a.kez"});
        fault_setReadHook(nullptr);
        return outcome;
    }
};

// A command that fails to read the design file changes nothing and fails the run, whichever read that is. One that
// fails while the file is opened, or while a command only reads it, is told, and what changes the file goes on from
// what can be read.
TEST_F(EditorFailures, AFailedReadUndoesTheCommand) {
    std::vector<std::pair<const char*, Design (*)()>> jobs(std::begin(kChanges), std::end(kChanges));
    jobs.emplace_back("modify color=5 whole\nverify whole", mixedTexts);
    for (const auto& [commands, design] : jobs) {
        prepare(design(), commands);
        restore(before);
        Misread::during(kNever);
        const int reads = Misread::readsSeen;
        for (int read = 0; read < reads; ++read) {
            SCOPED_TRACE(commands + (", read " + std::to_string(read)));
            restore(before);
            const Outcome outcome = Misread::during(read);
            EXPECT_NE(outcome.output.find("FS-E-IO"), std::string::npos) << outcome.output;
            if (outcome.status == 0) {
                EXPECT_EQ(snapshot(), after) << outcome.output;
            } else {
                EXPECT_EQ(outcome.status, 1);
                EXPECT_EQ(snapshot(), before) << outcome.output;
            }
        }
    }
}

// A failed read of the design file that breaks off a write to the output design file fails the run and leaves the
// output as the write found it. Where the run succeeds, the output is whole.
TEST_F(EditorFailures, AWriteThatAReadBreaksOffIsUndone) {
    before = {{"a.dgn", std::string(mixedTexts().chars())}, {"a.kez", "open x.dgn\nclose\nexit\n"}};
    restore(before);
    ASSERT_EQ(Misread::during(kNever).status, 0);
    const std::string opened = readFile("x.dgn");
    before["a.kez"] = "open x.dgn\nwrite whole\nclose\nexit\n";
    restore(before);
    ASSERT_EQ(Misread::during(kNever).status, 0);
    const std::string whole = readFile("x.dgn");
    ASSERT_NE(whole, opened);
    const int reads = Misread::readsSeen;
    int failed = 0;
    for (int read = 0; read < reads; ++read) {
        SCOPED_TRACE("read " + std::to_string(read));
        restore(before);
        const Outcome outcome = Misread::during(read);
        EXPECT_NE(outcome.output.find("FS-E-IO"), std::string::npos) << outcome.output;
        if (outcome.status == 0) {
            EXPECT_EQ(readFile("x.dgn"), whole) << outcome.output;
        } else {
            EXPECT_EQ(outcome.status, 1);
            EXPECT_EQ(readFile("x.dgn"), opened) << outcome.output;
            EXPECT_EQ(outcome.output.find("elements written"), std::string::npos) << outcome.output;
            ++failed;
        }
    }
    EXPECT_GT(failed, 0);
}

// A repair gathers its changes of size: cutting out a thousand linkages that no flag owns stores about as often as
// cutting out the first and the last, since the rest of the file moves once.
TEST_F(EditorFailures, ARepairMovesTheRestOfTheFileOnce) {
    constexpr u32 kLines = 2000;
    const auto stepsToCut = [this](bool all) {
        Design design = linkedDesign(kLines);
        const u32 first = 5;
        const u32 last = design.markerNumber() - 1;
        for (u32 number = first + 2; all ? false : number < last; number += 2) {
            design.at<kez::DisplayHeader>(number).appearance.classAndProperties = kez::property::kAttributes;
        }
        prepare(design, "set repair/attrflag=delete\nrepair whole");
        return steps;
    };
    const int few = stepsToCut(false);
    const int many = stepsToCut(true);
    EXPECT_GT(few, 0);
    EXPECT_LE(many, few + 4) << "with " << kLines / 2 << " cuts";
}

TEST_F(EditorFailures, AKillIsUndoneByTheNextOpen) {
    for (const auto& [commands, design] : kChanges) {
        prepare(design(), commands);
        for (int step = 0; step < steps; ++step) {
            SCOPED_TRACE(commands + (", step " + std::to_string(step)));
            const pid_t child = fork();
            if (child == 0) _exit(edit(step, SIGKILL).status);
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status));

            const Outcome outcome = reopen();
            EXPECT_EQ(outcome.status, 0) << outcome.output;
            const bool undone = outcome.output.find("KeZ-I-UNDONE: File <") != std::string::npos;
            expectOldOrNew();
            if (undone) {
                EXPECT_EQ(readFile("a.dgn"), before["a.dgn"]);
            }
        }
    }
}

// ---- Power cuts ----

// What the editor stored in the design file and its rollback file, step by step.
struct Stored {
    StoreStep step;
    std::string name;
    u64 offset = 0;
    std::string bytes;
};

std::vector<Stored> recorded;

std::string nameOf(const StoreEvent& event) {
    if (event.descriptor < 0) return fs::path(event.path).filename().string();
    return fs::read_symlink("/proc/self/fd/" + std::to_string(event.descriptor)).filename().string();
}

// A file that was made without a name keeps the name that the system made up for its descriptor after it is linked,
// so what was stored under that is the linked name's.
void record(const StoreEvent& event) {
    static std::map<std::string, std::string> linked;
    if (recorded.empty()) linked.clear();
    const std::string seen = nameOf(event);
    if (event.step == StoreStep::Link) {
        linked[seen] = fs::path(event.path).filename().string();
        for (Stored& stored : recorded) {
            if (stored.name == seen) stored.name = linked[seen];
        }
    }
    const std::string name = linked.contains(seen) ? linked[seen] : seen;
    if (name != "a.dgn" && name != "a.dgn-rollback" && !name.starts_with('#')) return;
    recorded.push_back({event.step, name, event.offset, std::string(ByteView(event.bytes).chars())});
}

// What a disk may keep of the writes since a file's last sync: none, all, all but the latter half of the last, every
// other. A disk writes a 512-byte sector whole or not at all, so a write is torn between sectors.
enum class Kept { None, All, LastTorn, EveryOther };
constexpr Kept kKeptKinds[] = {Kept::None, Kept::All, Kept::LastTorn, Kept::EveryOther};

void apply(std::string& contents, const Stored& stored, size_t length) {
    if (stored.step == StoreStep::Resize) {
        contents.resize(stored.offset, '\0');
        return;
    }
    if (contents.size() < stored.offset + length) contents.resize(stored.offset + length, '\0');
    contents.replace(stored.offset, length, stored.bytes, 0, length);
}

// What a write that is torn in its middle leaves of itself: the sectors before the middle.
size_t tornLength(const Stored& stored) {
    constexpr u64 kSector = 512;
    const u64 middle = stored.offset + stored.bytes.size() / 2;
    return static_cast<size_t>(std::max(middle - middle % kSector, stored.offset) - stored.offset);
}

// A file as the first `count` steps leave it on the disk, when the power goes then.
struct AfterCut {
    bool exists = false;
    bool removed = false;  // which a power cut may undo, as the folder was not synced
    std::string contents;

    AfterCut(std::string_view name, std::string_view initial, size_t count, Kept kept)
        : exists(!initial.empty()), contents(initial) {
        // A file that was made without a name has one from its link on.
        const bool linked = std::ranges::any_of(
            recorded, [&](const Stored& stored) { return stored.name == name && stored.step == StoreStep::Link; });
        std::vector<const Stored*> pending;
        for (size_t i = 0; i < count; ++i) {
            const Stored& stored = recorded[i];
            if (stored.name != name) continue;
            exists |= !linked || stored.step == StoreStep::Link;
            if (stored.step == StoreStep::Remove) removed = true;
            if (stored.step == StoreStep::Write || stored.step == StoreStep::Resize) pending.push_back(&stored);
            if (stored.step != StoreStep::Sync) continue;
            for (const Stored* done : pending) apply(contents, *done, done->bytes.size());
            pending.clear();
        }
        for (size_t i = 0; i < pending.size(); ++i) {
            const bool last = i + 1 == pending.size();
            const size_t length = pending[i]->bytes.size();
            if (kept == Kept::All || (kept == Kept::EveryOther && i % 2 == 0)) apply(contents, *pending[i], length);
            if (kept == Kept::LastTorn) apply(contents, *pending[i], last ? tornLength(*pending[i]) : length);
        }
    }
};

// Whatever the disk kept of the steps up to a power cut, the next open makes the design file the old one or the new.
// What the editor stores while the command runs to its end.
void recordEdit(EditorFailures& test, const std::function<void()>& edit) {
    static_cast<void>(test);
    recorded.clear();
    fault_setWatcher(record);
    edit();
    fault_setWatcher(nullptr);
}

// The undo needs no room that it does not have: the design file is cut below its old size only as the command's last
// step, when all that the cut removes is kept, and then only synced.
TEST_F(EditorFailures, TheDesignFileIsCutOnlyAtTheEnd) {
    size_t cuts = 0;
    for (const auto& [commands, design] : kChanges) {
        SCOPED_TRACE(commands);
        prepare(design(), commands);
        recordEdit(*this, [&] { static_cast<void>(edit(kNever)); });
        const size_t oldSize = before["a.dgn"].size();
        const auto cut = std::ranges::find_if(recorded, [&](const Stored& stored) {
            return stored.name == "a.dgn" && stored.step == StoreStep::Resize && stored.offset < oldSize;
        });
        if (cut == recorded.end()) continue;
        ++cuts;
        for (auto later = cut + 1; later != recorded.end(); ++later) {
            const bool retires = later->name == "a.dgn-rollback" && later->step == StoreStep::Write &&
                                 later->offset == 4 && later->bytes.size() == 4;  // the stage
            EXPECT_TRUE(later->step == StoreStep::Sync || later->step == StoreStep::Remove || retires ||
                        later->step == StoreStep::Close)
                << later->name << " " << static_cast<int>(later->step);
        }
    }
    EXPECT_GT(cuts, 0u);
}

// A change within one 512-byte sector, which a disk writes whole or not at all, goes to the design file alone, in one
// write; a change of one element whose bytes cross from one sector into the next is kept in the rollback file first.
TEST_F(EditorFailures, OnlyAChangeWithinOneSectorGoesWithoutTheRollbackFile) {
    const struct {
        const char* commands;
        bool alone;
    } cases[] = {{"modify color=3 22", true}, {"modify xlow=123456789 21", true}, {"modify xlow=123456789 22", false}};
    for (const auto& [commands, alone] : cases) {
        SCOPED_TRACE(commands);
        prepare(linesDesign(40), commands);
        recordEdit(*this, [&] { static_cast<void>(edit(kNever)); });
        const auto ofRollback = [](const Stored& stored) { return stored.name == "a.dgn-rollback"; };
        EXPECT_EQ(std::ranges::none_of(recorded, ofRollback), alone);
        if (!alone) continue;
        std::vector<const Stored*> writes;
        for (const Stored& stored : recorded) {
            if (stored.step == StoreStep::Write) writes.push_back(&stored);
        }
        ASSERT_EQ(writes.size(), 1u);
        const u64 first = writes[0]->offset;
        EXPECT_EQ(first / 512, (first + writes[0]->bytes.size() - 1) / 512);
    }
}

class PowerCuts : public EditorFailures {
protected:
    // Cuts the power after each step of the command, with each kind of what the disk may have kept.
    void cutAtEveryStep(const char* commands, const Design& design) {
        prepare(design, commands);
        recorded.clear();
        fault_setWatcher(record);
        static_cast<void>(edit(kNever));
        fault_setWatcher(nullptr);
        ASSERT_EQ(snapshot(), after);

        for (size_t count = 0; count <= recorded.size(); ++count) {
            for (const Kept keptOfDesign : kKeptKinds) {
                for (const Kept keptOfRollback : kKeptKinds) {
                    SCOPED_TRACE(commands + (", step " + std::to_string(count)));
                    const AfterCut drawing("a.dgn", before["a.dgn"], count, keptOfDesign);
                    const AfterCut rollback("a.dgn-rollback", "", count, keptOfRollback);
                    for (const bool removalKept : {true, false}) {
                        if (!removalKept && !rollback.removed) continue;
                        // The design file stays the one that the rollback file names: it is only written over.
                        fs::remove("a.dgn-rollback");
                        writeFile("a.dgn", drawing.contents);
                        if (rollback.exists && !(rollback.removed && removalKept)) {
                            writeFile("a.dgn-rollback", rollback.contents);
                        }
                        EXPECT_EQ(reopen().status, 0);
                        expectOldOrNew();
                        ++images;
                        old += readFile("a.dgn") == before["a.dgn"];
                    }
                }
            }
        }
    }

    // How often the command wrote to the design file what the rollback held, each time after a sync of what it keeps.
    static size_t spillsRecorded() {
        size_t count = 0;
        bool kept = false;
        for (const Stored& stored : recorded) {
            if (stored.name == "a.dgn-rollback" && stored.step == StoreStep::Sync) kept = true;
            if (stored.name == "a.dgn" && stored.step == StoreStep::Write && std::exchange(kept, false)) ++count;
        }
        return count;
    }

    size_t images = 0;
    size_t old = 0;
};

// Whatever the disk kept of the steps up to a power cut, the next open makes the design file the old one or the new.
TEST_F(PowerCuts, LeaveTheOldFileOrTheNew) {
    for (const auto& [commands, design] : kChanges) cutAtEveryStep(commands, design());
    std::printf("%zu power cuts: %zu left the old file, %zu the new\n", images, old, images - old);
}

// So they do when a command writes what it holds many times, in place or with a move of the rest of the file.
TEST_F(PowerCuts, LeaveTheOldFileOrTheNewWhenACommandWritesOften) {
    const struct {
        const char* commands;
        Design design;
        size_t held;  // bytes, before they are written
        size_t spills;
    } changes[] = {
        {"modify color=5 whole", linesDesign(3000), 4096, 5},
        {"modify characters=\"Hall 01 of 99\" whole/type=17", mixedTexts(), 4096, 3},
        {"modify length=40 4:12", smallDesign(), 0, 2},
    };
    for (const auto& [commands, design, held, spills] : changes) {
        kez::rollback_setMostHeld(held);
        cutAtEveryStep(commands, design);
        kez::rollback_setMostHeld(size_t{8} << 20);
        EXPECT_EQ(spillsRecorded(), spills) << commands;
    }
    std::printf("%zu power cuts: %zu left the old file, %zu the new\n", images, old, images - old);
}

}  // namespace
}  // namespace qrx::test
