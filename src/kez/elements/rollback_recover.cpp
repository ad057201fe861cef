#include "kez/elements/rollback.h"
#include "kez/elements/rollback_file.h"

namespace qrx::kez {

using namespace rollback_file;

Recovery rollback_recover(FsFile& design, CondValue& status) {
    status = kFs<"SUCCESS">;
    FsFile file{.spec = fs_specSplit(rollback_pathOf(design)), .readOnly = design.readOnly};
    const CondValue opened = openLocked(file);
    if (opened == kFs<"LOCKED">) return Recovery::Busy;
    if (opened == kFs<"NOACCESS">) return Recovery::Suspect;  // a link, even to nothing, or another's unreadable file
    if (!opened.ok()) {
        if (!fs_fileExists(file).ok()) return Recovery::None;  // its owner has finished with it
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
    bool changed = false;
    status = applyPieces(design, header.originalSize, pieces.value, changed);
    bool marked = false;
    if (status.ok()) status = retire(file, marked);
    if (!status.ok()) return Recovery::Failed;
    return changed ? Recovery::Undone : Recovery::None;
}

}  // namespace qrx::kez
