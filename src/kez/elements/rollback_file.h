// The rollback file on the disk: its header and runs, their checks, and what an open does with one that it finds. The
// layer that writes it is in rollback.h.
#pragma once

#include <span>
#include <vector>

#include "kez/support/fs_file.h"
#include "tools/bytes.h"

namespace qrx::kez::rollback_file {

inline constexpr u32 kMagic = fourCC("KZrb");
inline constexpr u32 kRunLength = 256 * 1024;  // the most that one run holds

// What a rollback file's header says of it. A retired one belongs to a command that has ended: its design file is on
// the disk. The stage is written alone when it retires, so the check leaves it out; one that was torn on the way still
// counts, and putting its runs back makes the design file the old one, which is as sound as the new.
enum class Stage : u32 { Live = fourCC("live"), Retired = fourCC("done") };

struct Header {
    ul32 magic;
    ul32 stage;  // Stage
    ul32 salt;   // new with every command; the check of each of its runs includes it
    ul32 originalSize;
    ul64 device;  // of the design file
    ul64 node;
    ul32 check;  // of all above but the stage
};
static_assert(sizeof(Header) == 36);

struct RunHeader {
    ul32 offset;
    ul32 length;
    ul32 check;  // of the salt, the two above and the bytes that follow
};
static_assert(sizeof(RunHeader) == 12);

u32 checkOf(std::span<const u8> bytes, u32 seed = 0);
Header headerFor(u32 salt, u32 originalSize, FileId design);
u32 runCheck(u32 salt, const RunHeader& run, std::span<const u8> bytes);

// Its name goes while the lock is still held, so that an editor that takes the lock next has the name's file or none.
void discard(FsFile& file);

// The rollback file stops counting before it goes, so that no removal that is lost in a power cut can bring it back;
// and it stays recognisable as one, so that a file that the name leads to and that is not one is never taken for it.
CondValue retire(FsFile& file);

// Opens and locks a file that has the name already. A lock that was taken on a file that its owner had just removed
// holds nothing, so the name is opened anew; a name that keeps leading elsewhere counts as another's.
CondValue openLocked(FsFile& file);

// What an open, locked file of the rollback file's name is to the design file.
enum class Found {
    Live,     // its rollback file, of a stopped command
    Spent,    // holds nothing to undo: retired by a command that ended, or with its first header unfinished
    Foreign,  // no rollback file: the user's
    Suspect,  // a rollback file, or some file, that may not touch the design file
};
Found classify(FsFile& file, const FsFile& design, Header& header);

// Puts every sound run back into the design file, cuts it to its old size and syncs it. `changed` tells whether that
// took a change.
CondValue applyRuns(FsFile& file, FsFile& design, const Header& header, bool& changed);

}  // namespace qrx::kez::rollback_file
