// What a transcript cannot bring about: a full disk, signals at a chosen moment, and (for the superuser) a file that
// may not be written.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "kez/commands/execute.h"
#include "kez/commands/kez_main.h"
#include "kez/commands/message_overrides.h"
#include "kez/elements/design_file.h"
#include "kez/elements/rollback_file.h"
#include "kez/support/full_disk.h"
#include "kez/support/terminal.h"
#include "platform/faults.h"
#include "platform/standard_input.h"
#include "support/design/samples.h"
#include "support/scratch.h"

namespace qrx::kez {
namespace {

namespace fs = std::filesystem;

// Collects the output, and does something once when a text has appeared in it. The error stream passes for a terminal,
// so that the progress bar shows how far a command has come.
class Watcher final : public TextSink {
public:
    Watcher(std::string_view cue, std::function<void()> action) : cue_(cue), action_(std::move(action)) {
        stream_out().divert(this);
        stream_err().divert(this, StreamKind::Terminal);
    }
    ~Watcher() {
        stream_out().divert(nullptr);
        stream_err().divert(nullptr);
    }

    void write(std::string_view piece) override {
        text += piece;
        if (action_ && text.find(cue_) != std::string::npos) std::exchange(action_, nullptr)();
    }

    std::string text;

private:
    std::string_view cue_;
    std::function<void()> action_;
};

class FailureTest : public testing::Test {
protected:
    FailureTest() { test::writeFile("a.dgn", sound); }

    int run(std::string_view input, std::string_view cue, std::function<void()> action) {
        Watcher watcher(cue, std::move(action));
        stream_in().divert(input);
        const char* const words[] = {"kez", "a.dgn"};
        const int status = kez_main(words);
        stream_in().divert(std::nullopt);
        output = watcher.text;
        return status;
    }

    bool printed(std::string_view text) const { return output.find(text) != std::string::npos; }

    test::ScratchFolder folder;
    const std::string sound{test::smallDesign().chars()};
    std::string output;
};

TEST_F(FailureTest, AFullDiskIsReportedAndNeverCountsAsASuccess) {
    // The disk fills up when `list` has run.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"list\ndelete 4\n", "Total of"},
        {"list\nmodify length=40 4\n", "Total of"},
        {"list\nremove 4\n", "Total of"},
        {"list\npatch wtf 4\n+\nsave\n", "Total of"},
        {"list\ndemarcate 14\n", "FS-S-SUCCESS"},
        {"list\nbackup\n", "BAKCOMPLETE"},
        {"list\nopen b\n", "Created"},
        {"open b\nlist\nwrite whole\n", "Total of"},
    };
    for (const auto& [input, success] : cases) {
        std::optional<test::FullDisk> disk;
        EXPECT_EQ(run(input, "LIST", [&disk] { disk.emplace(); }), 1) << input;
        EXPECT_TRUE(printed("FS-E-DISKFULL")) << output;
        EXPECT_FALSE(printed(success)) << output;
        EXPECT_EQ(test::readFile("a.dgn"), sound) << input;
    }
}

// A write into the output file that fails in its middle leaves the file as it was, and the next write goes on from
// there.
TEST_F(FailureTest, AWriteThatFailsLeavesTheOutputFileAsItWas) {
    test::writeFile("a.dgn", test::linesDesign(3000).chars());
    test::writeFile("b.ext", sound);
    ASSERT_EQ(run("open/append b\nwrite 4\n", "", nullptr), 0) << output;
    const std::string expected = test::readFile("b.ext");
    test::writeFile("b.ext", sound);
    static int resizes = 0;
    fault_setHook([](StoreStep step) { return SystemError{step == StoreStep::Resize && ++resizes == 2 ? ENOSPC : 0}; });
    EXPECT_EQ(run("open/append b\nwrite whole\nwrite 4\n", "", nullptr), 1);
    fault_setHook(nullptr);
    EXPECT_TRUE(printed("KeZ> FS-E-DISKFULL: Disk full\nKeZ> \nTotal of 1 element written\n")) << output;
    EXPECT_EQ(test::readFile("b.ext"), expected);
    EXPECT_FALSE(path_exists("b.ext-rollback"));
}

// The disk fills up in the middle of a change, and stays full, so that putting the kept bytes back fails too. The
// editor says that the change is not undone, and the next open undoes it.
TEST_F(FailureTest, AnUndoThatFailsIsToldAndLeftToTheNextOpen) {
    static int writesLeft = 0;
    const std::string path = fs_specFullPath(fs_specSplit("a.dgn"));
    int stranded = 0;
    int torn = 0;
    for (int writes = 0;; ++writes) {
        test::writeFile("a.dgn", sound);
        writesLeft = writes;
        fault_setHook([](StoreStep step) {
            const bool stores = step == StoreStep::Write || step == StoreStep::Resize;
            return SystemError{stores && writesLeft-- <= 0 ? ENOSPC : 0};
        });
        const int status = run("remove 4\n", "", nullptr);
        fault_setHook(nullptr);
        if (status == 0) break;  // the disk had room enough
        if (!printed("DGN-E-UNDOFAILED")) {
            EXPECT_EQ(test::readFile("a.dgn"), sound) << output;  // undone at once
            continue;
        }
        ++stranded;
        EXPECT_TRUE(printed("DGN-E-UNDOFAILED: The change is not undone; the next open of <" + path +
                            "> for writing will undo it\n"))
            << output;
        EXPECT_TRUE(path_exists("a.dgn-rollback"));
        const bool changed = test::readFile("a.dgn") != sound;
        torn += changed;
        EXPECT_EQ(run("type 5\n", "", nullptr), 0);
        EXPECT_EQ(printed("KeZ-I-UNDONE"), changed) << output;
        EXPECT_EQ(test::readFile("a.dgn"), sound);
        EXPECT_FALSE(path_exists("a.dgn-rollback"));
    }
    EXPECT_GT(stranded, 0);
    EXPECT_GT(torn, 0);
}

// From some store on, every store fails: a full disk that also fails to sync. Whatever the editor then says of the file
// is true, and the next open does what it said: it undoes a change that is not undone, and keeps one that stays.
TEST_F(FailureTest, WhatAFailedCommandSaysOfTheFileIsTrue) {
    static int storesLeft = 0;
    const std::string path = fs_specFullPath(fs_specSplit("a.dgn"));
    const std::string large(test::linesDesign(300).chars());
    const struct {
        const char* command;
        const std::string* design;
    } cases[] = {{"remove 4\n", &sound}, {"modify length=40 4\n", &sound}, {"modify color=3 whole\n", &large}};
    std::map<std::string, int> told;
    for (const auto& [command, design] : cases) {
        test::writeFile("a.dgn", *design);
        ASSERT_EQ(run(command, "", nullptr), 0) << output;
        const std::string changed = test::readFile("a.dgn");
        for (int stores = 0;; ++stores) {
            SCOPED_TRACE(command + std::to_string(stores));
            test::writeFile("a.dgn", *design);
            storesLeft = stores;
            fault_setHook(
                [](StoreStep step) { return SystemError{step != StoreStep::Close && storesLeft-- <= 0 ? EIO : 0}; });
            const int status = run(command, "", nullptr);
            fault_setHook(nullptr);
            if (status == 0) {
                EXPECT_EQ(test::readFile("a.dgn"), changed);
                break;
            }
            const std::string left = test::readFile("a.dgn");
            const bool notUndone = printed("DGN-E-UNDOFAILED: The change is not undone; the next open of <" + path +
                                           "> for writing will undo it\n");
            const bool stays =
                printed("DGN-E-CHANGESTAYS: The change could not be undone, and stays whole in <" + path + ">\n");
            ++told[notUndone ? "not undone" : stays ? "stays" : "undone"];
            if (notUndone) {
                EXPECT_NE(left, *design) << output;
            } else {
                EXPECT_EQ(left, stays ? changed : *design) << output;
            }
            EXPECT_EQ(run("type 5\n", "", nullptr), 0);
            EXPECT_EQ(printed("KeZ-I-UNDONE"), notUndone) << output;
            EXPECT_EQ(test::readFile("a.dgn"), stays ? changed : *design);
            EXPECT_FALSE(path_exists("a.dgn-rollback"));
        }
    }
    EXPECT_GT(told["not undone"], 0);
    EXPECT_GT(told["stays"], 0);
    EXPECT_GT(told["undone"], 0);
}

// In a folder that cannot be written, no rollback file can be made: every command that needs one fails before the file
// changes, and one that writes a single element goes on.
TEST_F(FailureTest, AFolderThatCannotBeWrittenRefusesEveryChangeThatNeedsARollbackFile) {
    const std::string path = fs_specFullPath(fs_specSplit("a.dgn-rollback"));
    const std::pair<const char*, int> cases[] = {
        {"remove 4\n", 1}, {"modify color=5 whole\n", 1}, {"delete whole\n", 1}, {"modify color=5 4\n", 0}};
    for (const auto& [input, status] : cases) {
        test::writeFile("a.dgn", sound);
        fault_setHook([](StoreStep step) { return SystemError{step == StoreStep::Create ? EACCES : 0}; });
        EXPECT_EQ(run(input, "", nullptr), status) << output;
        fault_setHook(nullptr);
        EXPECT_EQ(printed("DGN-E-NOROLLBACK: Cannot keep what the change would overwrite in <" + path + ">\n"),
                  status != 0)
            << output;
        EXPECT_EQ(test::readFile("a.dgn") == sound, status != 0) << input;
        EXPECT_FALSE(path_exists("a.dgn-rollback"));
    }
}

TEST_F(FailureTest, AFileThatIsOpenForReadingRefusesEveryChange) {
    mgx_registerFacilities();
    Editor editor;
    editor.file = kez_openEditedFile({"", "a.dgn"});
    designFile_fsFile(editor.file->design).readOnly = true;
    term_init(TermRequest::Console);
    test::CapturedOutput captured;
    for (const char* command : {"delete 4", "undelete 4", "modify level=2 4", "remove 4", "repair 4", "patch wtf 4",
                                "patch wid/automatic 6", "demarcate 4", "undemarcate"}) {
        EXPECT_TRUE(cmd_execute(editor, command).ok()) << command;
        EXPECT_EQ(captured.take(), "KeZ-W-READONLY: File is opened readonly\n") << command;
    }
}

TEST_F(FailureTest, AChangeIsInTheFileWhenItsCommandHasEnded) {
    std::string meanwhile;
    run("delete 4\nlist\n", "LIST", [&meanwhile] { meanwhile = test::readFile("a.dgn"); });
    EXPECT_NE(meanwhile, sound);
    EXPECT_EQ(meanwhile, test::readFile("a.dgn"));
}

TEST_F(FailureTest, AnInterruptStopsAChangeBetweenElementsAndTheEditorGoesOn) {
    EXPECT_EQ(run("type 14\ndelete 4:14/logging\ntype .\n", "Element 5 deleted\n", [] { std::raise(SIGINT); }), 0);
    EXPECT_TRUE(printed("DGN-W-ABORT: Operation aborted by user\n\nTotal of 2 elements deleted\n\nKeZ>      14 "))
        << output;
}

// A termination request holds for the rest of the process, so these run in one of their own.
TEST_F(FailureTest, ASignalWaitsUntilTheTailHasMoved) {
    const std::string large(test::linesDesign(20000).chars());
    for (const std::string command : {"remove 4:9", "modify length=40 4"}) {
        test::writeFile("a.dgn", large);
        run(command, "", nullptr);
        const std::string changed = test::readFile("a.dgn");
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            test::writeFile("a.dgn", large);
            // The first mark of the progress bar that follows the prompt.
            const std::string cue = "LISTKeZ> \r    " + std::string(65, '-') + "\r    #";
            EXPECT_EXIT(std::_Exit(run("list\n" + command, cue, [signal] { std::raise(signal); })),
                        testing::ExitedWithCode(signal == SIGINT ? 0 : 128 + signal), "");
            EXPECT_TRUE(test::readFile("a.dgn") == changed) << command << ", signal " << signal;
        }
    }
}

TEST_F(FailureTest, ATerminationSignalTakesBackAPatchThatWasNotSaved) {
    const auto terminate = [] { std::raise(SIGTERM); };
    EXPECT_EXIT(std::_Exit(run("patch wtf 4\n+ 7\nsave\ndelete 5\n", "WTF = 31", terminate)),
                testing::ExitedWithCode(128 + SIGTERM), "");
    EXPECT_EQ(test::readFile("a.dgn"), sound);
}

// Kills the editor at the first store step of one kind once a step of another kind has been made.
template <StoreStep kFirst, StoreStep kThen>
SystemError exitAtAfter(StoreStep step) {
    static bool made = false;
    if (step == kFirst) made = true;
    if (made && step == kThen) std::_Exit(0);
    return {};
}

// The tail has moved on the disk and the file is cut, but the command never ended: the editor is killed as it syncs the
// design file.
constexpr auto exitAtTheSyncAfterTheCut = exitAtAfter<StoreStep::Resize, StoreStep::Sync>;

void removeWithoutEnding(u32 number) {
    const pid_t child = fork();
    if (child == 0) {
        DesignFile design;
        designFile_fsFile(design).spec = fs_specSplit("a.dgn");
        fault_setHook(exitAtTheSyncAfterTheCut);
        const bool done = designFile_open(design).ok() && designFile_rewind(design).ok() &&
                          designFile_removeElements(design, {number}).ok() && designFile_flush(design).ok();
        std::_Exit(done ? 1 : 2);  // the sync was never reached
    }
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(FailureTest, AnOpenUndoesAChangeThatWasStopped) {
    removeWithoutEnding(5);
    const std::string stopped = test::readFile("a.dgn");
    ASSERT_NE(stopped, sound);
    ASSERT_TRUE(path_exists("a.dgn-rollback"));

    // Opened for reading, the file can only tell what it holds.
    DesignFile reader;
    designFile_fsFile(reader).spec = fs_specSplit("a.dgn");
    designFile_fsFile(reader).readOnly = true;
    ASSERT_TRUE(designFile_open(reader).ok());
    EXPECT_EQ(reader.recovery, Recovery::Pending);
    ASSERT_TRUE(designFile_close(reader).ok());
    EXPECT_EQ(test::readFile("a.dgn"), stopped);
    EXPECT_TRUE(path_exists("a.dgn-rollback"));

    // Nor does a reader that holds the lock that readers share keep it from being undone: it is no editor.
    const int reading = ::open("a.dgn-rollback", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reading, 0);
    ASSERT_EQ(::flock(reading, LOCK_SH | LOCK_NB), 0);
    EXPECT_EQ(run("type 5\n", "", nullptr), 0);
    ::close(reading);
    const std::string path = fs_specFullPath(fs_specSplit("a.dgn"));
    EXPECT_TRUE(printed("KeZ-I-UNDONE: File <" + path + "> held an unfinished change, which has been undone\n"))
        << output;
    EXPECT_FALSE(printed("INUSE")) << output;
    EXPECT_EQ(test::readFile("a.dgn"), sound);
    EXPECT_FALSE(path_exists("a.dgn-rollback"));
}

// A stopped change of a design file that was then renamed away is not put into the new file of that name.
TEST_F(FailureTest, ARollbackFileOfAnotherDesignFileIsLeftAlone) {
    removeWithoutEnding(5);
    const std::string kept = test::readFile("a.dgn-rollback");
    fs::rename("a.dgn", "old.dgn");
    test::writeFile("a.dgn", sound);
    EXPECT_EQ(run("remove 3\n", "", nullptr), 1);
    EXPECT_TRUE(printed("KeZ-W-ALIENROLLBACK: File <" + fs_specFullPath(fs_specSplit("a.dgn-rollback")) +
                        "> is not a rollback file that may undo this file's change, and is left alone\n"))
        << output;
    EXPECT_TRUE(printed("KeZ-W-READONLY")) << output;
    EXPECT_EQ(test::readFile("a.dgn"), sound);
    EXPECT_EQ(test::readFile("a.dgn-rollback"), kept);
}

// The user puts another file where the stopped command's drawing lay, through the same node: a backup copied over it,
// or a new drawing. The stopped change is put only into the file that the command left; another is left alone, and the
// user is told how to go on. The drawing as it was before the command is that file too, and needs nothing put back.
TEST_F(FailureTest, AStoppedChangeGoesOnlyIntoTheFileThatItsCommandLeft) {
    std::string poked = sound;
    poked[poked.size() - 3] ^= 0x10;  // where the command wrote
    const struct {
        const char* what;
        std::string contents;
        bool stale;
    } cases[] = {
        {"another drawing", std::string(test::linesDesign(40).chars()), true},
        {"the drawing before the command, changed where the command wrote", poked, true},
        {"the drawing before the command", sound, false},
    };
    const std::string path = fs_specFullPath(fs_specSplit("a.dgn-rollback"));
    for (const auto& [what, contents, stale] : cases) {
        SCOPED_TRACE(what);
        fs::remove("a.dgn-rollback");
        test::writeFile("a.dgn", sound);
        removeWithoutEnding(5);
        const std::string kept = test::readFile("a.dgn-rollback");
        test::writeFile("a.dgn", contents);

        EXPECT_EQ(run("remove 3\n", "", nullptr), stale ? 1 : 0);
        EXPECT_EQ(printed("KeZ-W-STALEROLLBACK: File <" + path + "> would undo a change of another file that lay " +
                          "here, and is left alone; delete it to change this file\n"),
                  stale)
            << output;
        EXPECT_EQ(printed("KeZ-W-READONLY"), stale) << output;
        EXPECT_FALSE(printed("UNDONE")) << output;
        if (!stale) continue;
        EXPECT_EQ(test::readFile("a.dgn"), contents);
        EXPECT_EQ(test::readFile("a.dgn-rollback"), kept);
        fs::remove("a.dgn-rollback");
        EXPECT_EQ(run("remove 3\n", "", nullptr), 0) << output;
        EXPECT_NE(test::readFile("a.dgn"), contents);
    }
}

// The file grows and the editor is killed before any changed byte reaches it. Another drawing copied over it, whose
// size is one that the growth allows, is still told from the one that the command left, and is left alone.
constexpr auto exitAtTheWriteAfterTheGrowth = exitAtAfter<StoreStep::Resize, StoreStep::Write>;

TEST_F(FailureTest, AStoppedGrowthGoesOnlyIntoTheFileThatItsCommandLeft) {
    const std::string other = [this] {
        std::string bytes(test::linesDesign(40).chars());
        bytes.resize(sound.size() + 100, '\0');
        return bytes;
    }();
    const std::string path = fs_specFullPath(fs_specSplit("a.dgn-rollback"));
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "another drawing" : "the drawing that the command left");
        fs::remove("a.dgn-rollback");
        test::writeFile("a.dgn", sound);
        const pid_t child = fork();
        if (child == 0) {
            FsFile file{.spec = fs_specSplit("a.dgn")};
            Rollback rollback;
            const std::array<u8, 3> added{1, 2, 3};
            fault_setHook(exitAtTheWriteAfterTheGrowth);
            const bool done = fs_fileOpen(file).ok() && rollback.setEnd(file, sound.size() + 600).ok() &&
                              rollback.writeAt(file, sound.size(), added).ok() && rollback_commit(rollback, file).ok();
            std::_Exit(done ? 1 : 2);  // the write was never reached
        }
        int status = -1;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ASSERT_EQ(test::readFile("a.dgn").size(), sound.size() + 600);
        if (replaced) test::writeFile("a.dgn", other);

        EXPECT_EQ(run("type 1\n", "", nullptr), 0);
        EXPECT_EQ(printed("KeZ-W-STALEROLLBACK: File <" + path + "> would undo a change of another file that lay " +
                          "here, and is left alone; delete it to change this file\n"),
                  replaced)
            << output;
        EXPECT_EQ(test::readFile("a.dgn"), replaced ? other : sound);
    }
}

// The disk is full when the drawing of a stopped change is opened, so that the change that was cut off its end cannot
// be put back yet. The drawing opens for reading, says what to do, and the first open with room undoes the change.
TEST_F(FailureTest, AStoppedChangeThatCannotBeUndoneYetLeavesTheFileReadable) {
    removeWithoutEnding(5);
    const std::string stopped = test::readFile("a.dgn");
    ASSERT_LT(stopped.size(), sound.size());
    const std::string path = fs_specFullPath(fs_specSplit("a.dgn"));
    {
        const test::FullDisk disk;
        EXPECT_EQ(run("type 5\nremove 3\n", "", nullptr), 1);
    }
    EXPECT_TRUE(printed("KeZ-E-NOTUNDONE: The unfinished change in file <" + path + "> could not be undone\n" +
                        "FS-E-DISKFULL: Disk full\n" + "KeZ-I-OPENREAD: File <" + path +
                        "> is being opened readonly\n" + "KeZ-W-UNFINISHED: File <" + path +
                        "> holds an unfinished change, which opening it for writing will undo\n"))
        << output;
    EXPECT_TRUE(printed("    5    ")) << output;  // the element is shown
    EXPECT_TRUE(printed("KeZ-W-READONLY")) << output;
    EXPECT_EQ(test::readFile("a.dgn"), stopped);

    EXPECT_EQ(run("type 5\n", "", nullptr), 0);
    EXPECT_TRUE(printed("KeZ-I-UNDONE")) << output;
    EXPECT_EQ(test::readFile("a.dgn"), sound);
    EXPECT_FALSE(path_exists("a.dgn-rollback"));
}

// No one may read through the rollback file what the design file keeps from them.
TEST_F(FailureTest, ARollbackFileHasTheDesignFilesPermissions) {
    for (const auto permissions : {fs::perms::owner_read | fs::perms::owner_write,
                                   fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
        fs::remove("a.dgn-rollback");
        test::writeFile("a.dgn", sound);
        fs::permissions("a.dgn", permissions);
        removeWithoutEnding(5);
        EXPECT_EQ(fs::status("a.dgn-rollback").permissions(), permissions);
    }
}

// A stopped command's rollback file is put back by anyone who may write the design file, whoever of them left it; one
// that someone who may not write the design file could have written is left alone, and the file opens for reading.
TEST_F(FailureTest, ARollbackFileIsPutBackOnlyWhenAllWhoCouldHaveWrittenItMayWriteTheDesignFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser, to give the files to other users";
    const passwd* entry = ::getpwnam("nobody");
    if (!entry) GTEST_SKIP() << "needs the user nobody, a member of its own group";
    const uid_t member = entry->pw_uid;
    const gid_t group = entry->pw_gid;
    constexpr uid_t kOwner = 4000001;  // no user of the system, as the next
    constexpr uid_t kOutsider = 4000002;
    struct Case {
        uid_t rollbackOwner;
        gid_t rollbackGroup;
        mode_t rollbackMode;
        mode_t designMode;
        bool undone;
    } const cases[] = {
        {kOwner, group, 0600, 0600, true},         // the design file's owner
        {member, group, 0660, 0660, true},         // a member of the group, which may write the design file
        {member, group, 0660, 0640, false},        // which may not
        {member, group, 0662, 0660, false},        // anyone could have written it
        {member, group + 1, 0660, 0660, false},    // so could another group
        {kOutsider, group, 0600, 0660, false},     // someone outside the group
        {kOutsider, group + 1, 0600, 0666, true},  // who may write the design file all the same
        {kOutsider, group + 1, 0666, 0666, true},  // as anyone may
        {0, 0, 0600, 0600, true},                  // the superuser
    };
    const std::string path = fs_specFullPath(fs_specSplit("a.dgn"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rollbackOwner) + " " + std::to_string(c.rollbackMode) + " " +
                     std::to_string(c.designMode));
        fs::remove("a.dgn-rollback");
        test::writeFile("a.dgn", sound);
        removeWithoutEnding(5);
        const std::string stopped = test::readFile("a.dgn");
        ASSERT_EQ(::chown("a.dgn", kOwner, group), 0);
        ASSERT_EQ(::chmod("a.dgn", c.designMode), 0);
        ASSERT_EQ(::chown("a.dgn-rollback", c.rollbackOwner, c.rollbackGroup), 0);
        ASSERT_EQ(::chmod("a.dgn-rollback", c.rollbackMode), 0);

        EXPECT_EQ(run("type 5\nremove 4\n", "", nullptr), c.undone ? 0 : 1) << output;
        EXPECT_EQ(printed("KeZ-I-UNDONE: File <" + path + ">"), c.undone) << output;
        EXPECT_EQ(printed("KeZ-W-ALIENROLLBACK"), !c.undone) << output;
        EXPECT_EQ(path_exists("a.dgn-rollback"), !c.undone);
        if (!c.undone) {
            EXPECT_EQ(test::readFile("a.dgn"), stopped);
        }
    }
}

// A spent rollback file that another user left in a sticky folder cannot be removed, and a change that needs its name
// fails and names it, as it names any other file in the way.
TEST_F(FailureTest, ASpentRollbackFileThatCannotBeRemovedIsNamed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser, to act as another user";
    const passwd* entry = ::getpwnam("nobody");
    if (!entry) GTEST_SKIP() << "needs the user nobody";
    const uid_t user = entry->pw_uid;
    const gid_t group = entry->pw_gid;
    ASSERT_EQ(::chmod(".", 01777), 0);
    removeWithoutEnding(5);
    std::string retired = test::readFile("a.dgn-rollback");  // as the command's end leaves it before it goes
    const ul32 stage{static_cast<u32>(rollback_file::Stage::Retired)};
    std::ranges::copy(bytesOf(stage), retired.begin() + offsetof(rollback_file::Header, stage));
    test::writeFile("a.dgn-rollback", retired);
    const std::string changed = test::readFile("a.dgn");
    ASSERT_EQ(::chown("a.dgn", user, group), 0);
    ASSERT_EQ(::chmod("a.dgn", 0666), 0);  // so that its user may open the rollback file, which anyone may write
    ASSERT_EQ(::chmod("a.dgn-rollback", 0666), 0);

    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0) _exit(2);
        const int status = run("remove 4\n", "", nullptr);
        test::writeFile("said", output);
        _exit(status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    output = test::readFile("said");
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_TRUE(printed("DGN-E-NOTROLLBACK: File <" + fs_specFullPath(fs_specSplit("a.dgn-rollback")) + ">")) << output;
    EXPECT_EQ(test::readFile("a.dgn"), changed);
    EXPECT_TRUE(path_exists("a.dgn-rollback"));
}

// While another user moves files in and out of the rollback file's name, an open finds one there or none, and never
// tells of a change that could not be undone.
TEST_F(FailureTest, FilesMovedInAndOutOfTheRollbackNameAreNeverTakenForAStoppedChange) {
    test::writeFile("notes", "not a rollback file");
    std::atomic<bool> moving = true;
    std::thread mover([&moving] {
        while (moving) {
            std::error_code ignored;
            fs::rename("notes", "a.dgn-rollback", ignored);
            fs::rename("a.dgn-rollback", "notes", ignored);
        }
    });
    // The opens go on until the mover has been seen at least once, however the threads are scheduled.
    int found = 0;
    for (int open = 0; open < 2000 || (found == 0 && open < 200000); ++open) {
        DesignFile design;
        designFile_fsFile(design).spec = fs_specSplit("a.dgn");
        const CondValue status = designFile_open(design);
        EXPECT_TRUE(status.ok()) << msgFac_text(status);
        EXPECT_TRUE(design.recovery == Recovery::None || design.recovery == Recovery::Foreign);
        found += design.recovery == Recovery::Foreign;
        if (status.ok()) {
            EXPECT_TRUE(designFile_close(design).ok());
        }
    }
    moving = false;
    mover.join();
    EXPECT_GT(found, 0);
    EXPECT_EQ(test::readFile("a.dgn"), sound);
}

// A name that is too long to take the suffix gets a shorter one, which still ends in it and differs with the name.
TEST_F(FailureTest, ALongNameGetsAShorterRollbackName) {
    const std::string stem(kLongestName - 4, 'n');
    FsFile first{.spec = fs_specSplit(stem + ".dgn")};
    FsFile second{.spec = fs_specSplit(stem + ".dgm")};
    const std::string name = fs::path(rollback_pathOf(first)).filename().string();
    EXPECT_LE(name.size(), kLongestName);
    EXPECT_TRUE(rollback_isRollbackName(name)) << name;
    EXPECT_NE(name, fs::path(rollback_pathOf(second)).filename().string());

    test::writeFile(stem + ".dgn", sound);
    DesignFile design;
    designFile_fsFile(design).spec = first.spec;
    ASSERT_TRUE(designFile_open(design).ok());
    ASSERT_TRUE(designFile_rewind(design).ok());
    ASSERT_TRUE(designFile_removeElements(design, {5}).ok());
    ASSERT_TRUE(designFile_flush(design).ok());
    EXPECT_NE(test::readFile(stem + ".dgn"), sound);
    EXPECT_FALSE(path_exists(name));
}

// Another editor's command is still under way as long as it holds the rollback file's lock.
TEST_F(FailureTest, ARollbackFileThatAnotherEditorHoldsIsLeftAlone) {
    removeWithoutEnding(5);
    const std::string stopped = test::readFile("a.dgn");
    const std::string kept = test::readFile("a.dgn-rollback");
    FsFile other{.spec = fs_specSplit("a.dgn-rollback")};
    ASSERT_TRUE(fs_fileOpen(other).ok());
    ASSERT_TRUE(fs_fileLock(other).ok());

    // The file's bytes are on the move, so it is opened for reading only, and the refused commands fail the run.
    EXPECT_EQ(run("remove 3\nmodify color=2 3\n", "", nullptr), 1);
    const std::string path = fs_specFullPath(fs_specSplit("a.dgn"));
    EXPECT_TRUE(printed("KeZ-W-INUSE: Another editor has file <" + path + "> open for writing\n")) << output;
    EXPECT_TRUE(printed("KeZ-I-OPENREAD")) << output;
    EXPECT_TRUE(printed("KeZ-W-READONLY")) << output;
    EXPECT_FALSE(printed("Total of 1 element")) << output;
    EXPECT_EQ(test::readFile("a.dgn"), stopped);
    EXPECT_EQ(test::readFile("a.dgn-rollback"), kept);

    // Once the lock is free, the stopped change is undone.
    ASSERT_TRUE(fs_fileClose(other).ok());
    EXPECT_EQ(run("type 5\n", "", nullptr), 0);
    EXPECT_TRUE(printed("KeZ-I-UNDONE")) << output;
    EXPECT_EQ(test::readFile("a.dgn"), sound);
    EXPECT_NE(stopped, sound);
}

// Two opens in one process keep each other away as two editors do, while an open for reading keeps nobody away.
TEST_F(FailureTest, AFileOpenForWritingKeepsEveryOtherWriterAway) {
    DesignFile holder;
    designFile_fsFile(holder).spec = fs_specSplit("a.dgn");
    ASSERT_TRUE(designFile_open(holder).ok());
    DesignFile reader;
    designFile_fsFile(reader).spec = fs_specSplit("a.dgn");
    designFile_fsFile(reader).readOnly = true;
    ASSERT_TRUE(designFile_open(reader).ok());

    EXPECT_EQ(run("remove 3\n", "", nullptr), 1);
    const std::string path = fs_specFullPath(fs_specSplit("a.dgn"));
    EXPECT_TRUE(printed("KeZ-I-OPENREAD: File <" + path +
                        "> is being opened readonly\n"
                        "KeZ-W-INUSE: Another editor has file <" +
                        path + "> open for writing\n"))
        << output;
    EXPECT_TRUE(printed("KeZ-W-READONLY")) << output;
    EXPECT_EQ(test::readFile("a.dgn"), sound);

    ASSERT_TRUE(designFile_close(holder).ok());
    EXPECT_EQ(run("remove 3\n", "", nullptr), 0);
    EXPECT_FALSE(printed("KeZ-")) << output;
    EXPECT_NE(test::readFile("a.dgn"), sound);
    ASSERT_TRUE(designFile_close(reader).ok());
}

TEST_F(FailureTest, ARollbackFileThatWasCutShortIsRemoved) {
    removeWithoutEnding(5);
    const std::string whole = test::readFile("a.dgn-rollback");
    // Killed before its first sync, when the design file had not been touched: it ends in mid-header, where the file
    // system made it under its name, or in mid-run.
    for (const size_t length : {size_t{7}, size_t{20}, whole.size() - 1}) {
        test::writeFile("a.dgn", sound);
        test::writeFile("a.dgn-rollback", whole.substr(0, length));
        EXPECT_EQ(run("type 5\n", "", nullptr), 0);
        EXPECT_FALSE(printed("unfinished")) << output;
        EXPECT_EQ(test::readFile("a.dgn"), sound) << length;
        EXPECT_FALSE(path_exists("a.dgn-rollback")) << length;
    }
}

}  // namespace
}  // namespace qrx::kez
