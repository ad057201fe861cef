// All or nothing for a command that changes the size of a design file. Whatever stops it (a failed write, a kill, a
// power cut), the file is afterwards the one before the command or the one after it.
//
// From the command's first change of size on, the bytes that it is about to overwrite are kept in a rollback file
// beside the design file: its full path, links followed, with "-rollback" appended. Each batch of kept bytes is on
// the disk before any of them may change in the design file. When the command ends, the design file goes to the disk,
// and then the rollback file is emptied of meaning and removed. A failure on the way puts the kept bytes back at once;
// a kill leaves them for the next writable open of the design file, which puts them back before anything else.
//
// The rollback file holds a header with the design file's size before the command, then runs of kept bytes, each with
// its place and a check. Runs are appended and never overlap. A run that is cut short or fails its check was written
// after the last sync, so the design file never changed where it would go: it and all that follow are ignored.
#pragma once

#include <map>
#include <span>
#include <string>

#include "kez/support/block_file.h"

namespace qrx::kez {

inline constexpr std::string_view kRollbackSuffix = "-rollback";

struct ByteRange {
    u32 begin = 0;
    u32 end = 0;
};

struct Rollback {
    enum class State {
        Idle,      // no change of size since the command began
        Armed,     // the same, but `held` keeps what the command overwrites, for a change of size that may follow
        Active,    // the rollback file keeps what the command has overwritten
        Undone,    // a failure has put the bytes back; the command may change nothing more
        Stranded,  // putting them back failed too, so the rollback file stays for the next open
    };

    State state = State::Idle;
    CondValue failure = kFs<"SUCCESS">;  // why it is stranded
    FsFile file;
    u32 originalSize = 0;
    u64 fileEnd = 0;            // where the next run goes
    std::map<u32, u32> kept{};  // the ranges that the runs hold, begin to end; apart and ascending

    // While armed: runs as they will stand in the rollback file, by offset, with room for their headers; and the
    // ranges that they hold.
    std::vector<std::pair<u32, std::vector<u8>>> held{};
    std::map<u32, u32> heldRanges{};
    size_t heldBytes = 0;
};

// What an open found beside the design file.
enum class Recovery {
    None,     // no rollback file, or one that held nothing to undo, which was removed
    Undone,   // a command had been stopped, and its change was taken back
    Pending,  // the same, but the file is open for reading, so nothing could be written
    Failed,   // the change could not be taken back; the rollback file stays
    Busy,     // another editor is in the middle of a command that changes the size, and its rollback file is its own
};

std::string rollback_pathOf(const FsFile& design);

// True for a name that could be some design file's rollback file, which no command may take for anything else.
bool rollback_isRollbackName(std::string_view path);

// Readies a command that may change the size of a file of this size after changing it in place: until it does, the
// bytes that it overwrites are held in memory, and a rollback that begins takes them first. When that grows too large,
// the rollback begins at once, with all from the place of the write on.
void rollback_arm(Rollback& rollback, u32 size);

// Starts keeping, unless that has begun already, and keeps the ranges and whatever the window holds changed. `size` is
// the design file's size, which a rollback restores. Fails, with nothing of the design file changed, when the rollback
// file cannot be created or made to last, and with LOCKED when it is another editor's or a stopped command's.
[[nodiscard]] CondValue rollback_begin(Rollback& rollback, BlockFile& design, u32 size,
                                       std::span<const ByteRange> ranges);

// Keeps a range that is about to be overwritten or cut off, where it is not kept yet. Does nothing while idle, and
// fails once the rollback has been undone.
[[nodiscard]] CondValue rollback_keep(Rollback& rollback, BlockFile& design, ByteRange range);

// Ends a command whose changes are written: the design file goes to the disk, and then the rollback file goes.
// When that fails, the change is undone.
[[nodiscard]] CondValue rollback_commit(Rollback& rollback, BlockFile& design);

// Forgets the window's changes and puts every kept byte back. The command may then change nothing more. When putting
// back fails, the rollback is stranded: the rollback file stays, and every later change fails.
void rollback_undo(Rollback& rollback, BlockFile& design);

// Ready for the next command. A stranded rollback stays stranded.
void rollback_finish(Rollback& rollback);

// Puts back what a stopped command left in the rollback file of an open design file. One open for reading is left
// as it is. The status says why it failed.
Recovery rollback_recover(FsFile& design, CondValue& status);

}  // namespace qrx::kez
