// All or nothing for every command that changes a design file. Whatever stops it (a failed write, a kill, a power cut),
// the file is afterwards the one before the command or the one after it.
//
// The rollback stands between the window of the design file and the disk. Blocks that a command changes are held in
// memory, and reads see them. Before a held block first reaches the design file, the bytes that it overwrites go to a
// rollback file beside the design file, and that is on the disk first; when too much is held, it is written so, and
// so are the blocks at the command's end. Then the design file is synced, and the rollback file is retired: its header
// says so, and its name is removed. A failure puts the kept bytes back at once; a kill or a power cut leaves them for
// the next writable open, which puts them back before anything else.
//
// The rollback file holds a header that names the design file (device, node and size before the command) and a salt
// new with the command, then runs of kept bytes, each with its place and a check that includes the salt. Runs are
// appended and never overlap. A run that is cut short or fails its check was written after the last sync, so the design
// file never changed where it would go: it and all that follow are ignored. Growth needs nothing kept, since the
// undo cuts the file back; a cut keeps what it removes of the old size.
//
// A command whose only change is one write may do without the rollback file.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "kez/support/block_file.h"

namespace qrx::kez {

inline constexpr std::string_view kRollbackSuffix = "-rollback";

struct ByteRange {
    u32 begin = 0;
    u32 end = 0;
};

class Rollback final : public BlockLayer {
public:
    enum class State {
        Idle,      // the command has changed nothing
        Holding,   // it has, but only in memory: the design file is as the command found it
        Active,    // the rollback file keeps what the command may have overwritten in the design file
        Undone,    // a failure has put the bytes back; the command may change nothing more
        Stranded,  // putting them back failed too, so the rollback file stays for the next open
    };

    Rollback() = default;
    Rollback(const Rollback&) = delete;
    Rollback& operator=(const Rollback&) = delete;
    ~Rollback() = default;

    Outcome<size_t> readAt(FsFile& design, u64 offset, std::span<u8> buffer) override;
    CondValue writeAt(FsFile& design, u64 offset, std::span<const u8> bytes) override;
    CondValue setEnd(FsFile& design, u64 size) override;

    State state = State::Idle;
    CondValue failure = kFs<"SUCCESS">;  // why it is stranded
    FsFile file;                         // the rollback file, while active
    u32 originalSize = 0;                // of the design file when the command began
    u32 size = 0;                        // of the design file now, on the disk too
    u32 salt = 0;
    FileId designId;                        // that the rollback file names
    u32 elementWrites = 0;                  // by the command, of one element each (rollback_noteWrite)
    bool moved = false;                     // the command has moved what follows a change of size
    bool resized = false;                   // by the command
    u64 fileEnd = 0;                        // where the next run goes
    std::map<u32, u32> kept{};              // the ranges that the runs hold, begin to end; apart and ascending
    std::map<u32, std::vector<u8>> held{};  // changed blocks that the design file lacks, by offset
};

// What an open found beside the design file.
enum class Recovery {
    None,     // no rollback file, or a retired one, which was removed
    Undone,   // a command had been stopped, and its change was taken back
    Pending,  // the same, but the file is open for reading, so nothing could be written
    Failed,   // the change could not be taken back; the rollback file stays
    Busy,     // another editor is in the middle of a command, and its rollback file is its own
    Foreign,  // a file that is no rollback file, an empty one too, has the name, and stays: a change that needs the
              // name fails
    Suspect,  // one that may not be applied: a link, not a regular file, one that someone who may not write the
              // design file could have written, a stopped command's that this user may not retire, another design
              // file's
};

// The rollback file's path: the design file's, links followed, with "-rollback" appended. A name that would grow too
// long is shortened and given a check of the whole, so that it still ends so and no two design files share it.
std::string rollback_pathOf(const FsFile& design);

// True for a name that could be some design file's rollback file, which no command may take for anything else.
bool rollback_isRollbackName(std::string_view path);

// Puts the rollback between the window and the design file, which is open.
void rollback_attach(Rollback& rollback, BlockFile& design);

// What a command writes: one element, or what a change of size moves. A command whose only write was of one element
// makes no rollback file, and writes it at once when it ends.
enum class Written { OneElement, Moved };
void rollback_noteWrite(Rollback& rollback, Written written);

// Ends a command whose changes are written: they go to the design file, which goes to the disk, and then the rollback
// file goes. When that fails, the change is undone.
[[nodiscard]] CondValue rollback_commit(Rollback& rollback, BlockFile& design);

// Forgets the window's and the held changes and puts every kept byte back. The command may then change nothing more.
// When putting back fails, the rollback is stranded: the rollback file stays, and every later change fails.
void rollback_undo(Rollback& rollback, BlockFile& design);

// Ready for the next command. A stranded rollback stays stranded.
void rollback_finish(Rollback& rollback);

// Puts back what a stopped command left in the rollback file of an open design file. One open for reading is left as
// it is. The status says why it failed.
Recovery rollback_recover(FsFile& design, CondValue& status);

}  // namespace qrx::kez
