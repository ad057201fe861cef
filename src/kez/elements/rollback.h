// All or nothing for every command that changes a design file. Whatever stops it (a failed write, a kill, a power cut),
// the file is afterwards the one before the command or the one after it.
//
// The rollback stands between the window of the design file and the disk. Blocks that a command changes are held in
// memory, and reads see them. Before a held block reaches the design file, the bytes in it that differ from the disk's
// go to a rollback file beside the design file, where they are kept once, and that is on the disk first; when too much
// is held, it is written so, and so are the blocks at the command's end. Then the design file is synced, and the
// rollback file is retired: its header says so, and its name is removed. A failure puts the kept bytes back at once; a
// kill or a power cut leaves them for the next writable open, which puts them back before anything else, if the design
// file is still the one that the command left.
//
// The undo needs no room that it does not have: the design file is never shorter on the disk than the command found it
// until the command's last step, which cuts it after all that the cut removes is kept. Growth needs nothing kept, since
// the undo cuts the file back, but the last sector as it is, by which to tell the file. A command whose only change
// lies within one 512-byte sector, which a disk writes whole or not at all, does without the rollback file.
// rollback_file.h lays the file out.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "kez/support/block_file.h"

namespace qrx::kez {

namespace rollback_file {
class Batches;
}

inline constexpr std::string_view kRollbackSuffix = "-rollback";

class Rollback final : public BlockLayer {
public:
    enum class State {
        Idle,      // the command has changed nothing
        Holding,   // it has, but only in memory: the design file is as the command found it
        Active,    // the rollback file keeps what the command may have overwritten in the design file
        Undone,    // a failure has left the design file as the command found it; the command may change nothing more
        Stranded,  // putting the kept bytes back failed, and every later change fails
    };

    Rollback() = default;
    Rollback(const Rollback&) = delete;
    Rollback& operator=(const Rollback&) = delete;
    ~Rollback() = default;

    Outcome<size_t> readAt(FsFile& design, u64 offset, std::span<u8> buffer) override;
    CondValue writeAt(FsFile& design, u64 offset, std::span<const u8> bytes) override;
    CondValue setEnd(FsFile& design, u64 size) override;

    State state() const { return state_; }

    // Of a stranded rollback: true when its rollback file counts, so that the next writable open puts the old file
    // back; false when the command's change is whole on the disk, and stays.
    bool undoIsLeft() const { return undoIsLeft_; }

    friend void rollback_attach(Rollback& rollback, BlockFile& design);
    friend CondValue rollback_commit(Rollback& rollback, FsFile& design);
    friend void rollback_undo(Rollback& rollback, FsFile& design);
    friend void rollback_finish(Rollback& rollback);

private:
    static constexpr u32 kHeldBlock = 4096;  // the unit in which changed bytes are held; a whole number of sectors
    // Never cleared first: each byte is filled in as the block is held, from the disk or by the write that holds it.
    using HeldBlock = std::array<u8, kHeldBlock>;

    struct KeptPiece {
        u32 begin = 0;
        u32 end = 0;
        bool operator<(const KeptPiece& other) const { return begin < other.begin; }
    };

    CondValue mayChange(FsFile& design);
    CondValue activate(FsFile& design);
    CondValue createFile(FsFile& design);
    CondValue takeName(const FsFile& design, const std::string& path, std::span<const u8> first);
    CondValue append(std::span<const u8> bytes);
    CondValue appendBatches(rollback_file::Batches& batches, bool sync = true);
    enum class Filled { FromDisk, ByCaller };  // how a block that is new gets its bytes
    Outcome<HeldBlock*> holdBlock(FsFile& design, u32 start, Filled filled = Filled::FromDisk);
    std::span<const u8> fileBytesOf(u32 start, const HeldBlock& block) const;
    CondValue describeHeld(FsFile& design, rollback_file::Batches& batches);
    using KeptCursor = std::deque<KeptPiece>::const_iterator;
    void describeChange(u32 begin, std::span<const u8> disk, std::span<const u8> now, KeptCursor& kept,
                        rollback_file::Batches& batches);
    struct KeptRange {
        std::deque<KeptPiece>::const_iterator first;
        std::deque<KeptPiece>::const_iterator last;
        auto begin() const { return first; }
        auto end() const { return last; }
    };
    KeptRange keptInSector(u32 offset) const;
    void noteKept();
    CondValue keepCut(FsFile& design);
    CondValue writeHeld(FsFile& design);
    CondValue spill(FsFile& design);
    CondValue commitAlone(FsFile& design, bool& done);
    CondValue recordSize(FsFile& design, u32 size);
    CondValue retire();
    void cutHeld(u32 size);
    void reset(State state);
    void strand(CondValue status);

    State state_ = State::Idle;
    CondValue failure_ = kFs<"SUCCESS">;  // why it is stranded
    bool undoIsLeft_ = true;
    FsFile file_;              // the rollback file, while active
    u32 originalSize_ = 0;     // of the design file when the command began
    u32 size_ = 0;             // of the design file as the command has made it
    u32 diskSize_ = 0;         // as the disk has it: never less than the original until the command's last step
    u32 largestRecorded_ = 0;  // size that the rollback file allows for
    u32 salt_ = 0;
    FileId designId_;            // that the rollback file names
    u64 fileEnd_ = 0;            // where the next batch goes
    bool retiredStage_ = false;  // the last stage written says retired
    // The pieces whose old bytes the rollback file holds, ascending. A deque grows without holding two copies of
    // itself, and a command that changes every element keeps one piece of each.
    std::deque<KeptPiece> kept_{};
    std::vector<KeptPiece> fresh_{};                    // those of the spill under way, ascending
    std::map<u32, std::unique_ptr<HeldBlock>> held_{};  // changed blocks that the design file lacks, by offset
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
    Stale,    // a rollback file of a command that was stopped on another file that lay at this place, and stays
};

// The rollback file's path: the design file's, links followed, with "-rollback" appended. A name that would grow too
// long is shortened and given a check of the whole, so that it still ends so and no two design files share it.
std::string rollback_pathOf(const FsFile& design);

// True for a name that could be some design file's rollback file, which no command may take for anything else.
bool rollback_isRollbackName(std::string_view path);

// Puts the rollback between the window and the design file, which is open.
void rollback_attach(Rollback& rollback, BlockFile& design);

// Ends a command whose changes the window has written: they go to the design file, which goes to the disk, and then
// the rollback file goes. When that fails, the caller undoes the change.
[[nodiscard]] CondValue rollback_commit(Rollback& rollback, FsFile& design);

// Forgets the held changes and puts every kept byte back. The command may then change nothing more. The caller forgets
// its window. When putting back fails, the rollback is stranded, and every later change fails.
void rollback_undo(Rollback& rollback, FsFile& design);

// How many bytes of changed blocks are held before they are written. Tests make it small, so that a small command
// writes what it holds many times.
void rollback_setMostHeld(size_t bytes);

// Ready for the next command. A stranded rollback stays stranded.
void rollback_finish(Rollback& rollback);

// Puts back what a stopped command left in the rollback file of an open design file, if the design file is the one
// that the command left. One open for reading is left as it is; one open for writing is held (fs_fileHoldForWriting).
// The status says why it failed.
Recovery rollback_recover(FsFile& design, CondValue& status);

}  // namespace qrx::kez
