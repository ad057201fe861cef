#include "kez/elements/rollback.h"
#include "kez/elements/rollback_file.h"

namespace qrx::kez {

using namespace rollback_file;

Recovery rollback_recover(FsFile& design, CondValue& status) {
    status = kFs<"SUCCESS">;
    FsFile file{.spec = fs_specSplit(rollback_pathOf(design)), .readOnly = design.readOnly};
    // No stopped command's rollback file comes or goes while the design file is held, so a name that leads to nothing
    // that stays there holds nothing to undo. What a later look finds there is met by the next open or change.
    CondValue opened = openLocked(file);
    // One that may be read but not written is still told for what it is. A stopped command's cannot be retired, so it
    // is not put back, or the next open would put it back again over what came since.
    const bool mayRetire = opened != kFs<"NOACCESS">;
    if (!mayRetire && !design.readOnly) {
        file.readOnly = true;
        opened = openLocked(file);
    }
    if (opened == kFs<"NOFILE">) return Recovery::None;
    if (opened == kFs<"LOCKED">) return Recovery::Busy;
    // A link, even to nothing, a directory, a socket, or another's file that may not be read.
    if (opened == kFs<"NOACCESS"> || opened == kFs<"ERROR">) return Recovery::Suspect;
    if (!opened.ok()) {
        status = opened;
        return design.readOnly ? Recovery::Pending : Recovery::Failed;
    }

    Header header;
    switch (classify(file, design, header)) {
    case Found::Foreign: return Recovery::Foreign;
    case Found::Suspect: return Recovery::Suspect;
    case Found::Spent:
        if (!design.readOnly) discard(file);
        return Recovery::None;
    case Found::Live: break;
    }
    const Outcome<std::vector<Piece>> pieces = readPieces(file, header);
    const Outcome<bool> left =
        pieces.ok() ? isLeftByCommand(design, header.originalSize, pieces.value) : Outcome<bool>{pieces.status, false};
    if (!left.ok()) {
        status = left.status;
        return design.readOnly ? Recovery::Pending : Recovery::Failed;
    }
    if (!left.value) return Recovery::Stale;
    if (design.readOnly) return Recovery::Pending;
    if (!mayRetire) return Recovery::Suspect;
    bool changed = false;
    status = applyPieces(design, header.originalSize, pieces.value, changed);
    bool marked = false;
    if (status.ok()) status = retire(file, marked);
    if (!status.ok()) return Recovery::Failed;
    return changed ? Recovery::Undone : Recovery::None;
}

}  // namespace qrx::kez
