#include "kez/commands/edited_file.h"

#include <utility>

#include "kez/commands/editor_messages.h"
#include "kez/commands/reports.h"
#include "kez/support/progress.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

constexpr size_t kBannerIndent = 18;

// Why the file could not be opened for writing, if it could not: `refused`, and what that open found beside it.
CondValue openForWritingOrReading(EditedFile& file, CondValue& refused, Recovery& found) {
    FsFile& data = designFile_fsFile(file.design);
    data.spec = file.spec;
    refused = designFile_open(file.design);
    found = file.design.recovery;
    const bool notUndone = !refused.ok() && found == Recovery::Failed;
    if (notUndone) {
        // What the file holds can still be read; an open for writing undoes the change once it can.
        msgFac_signal(kKez<"NOTUNDONE">, fs_specFullPath(file.spec));
        msgFac_signal(refused);
    }
    const bool readable = notUndone || refused == kFs<"NOACCESS"> || refused == kFs<"LOCKED"> ||
                          refused == kDgn<"BUSY"> || refused == kDgn<"SUSPECTROLLBACK">;
    if (!readable) return std::exchange(refused, kSuccess);
    data.readOnly = true;
    const CondValue reopened = designFile_open(file.design);
    if (reopened.ok()) msgFac_signal(kKez<"OPENREAD">, fs_specFullPath(file.spec));
    return reopened;
}

// What kept the file from being opened for writing is told, also when it has gone by the time it was opened for
// reading.
void reportRecovery(DesignFile& design, CondValue refused, Recovery found, const std::string& path) {
    const bool gone = design.recovery != Recovery::Suspect && design.recovery != Recovery::Stale;
    const Recovery recovery = refused == kDgn<"SUSPECTROLLBACK"> && gone ? found : design.recovery;
    bool inUse = refused == kFs<"LOCKED"> || refused == kDgn<"BUSY">;
    switch (recovery) {
    case Recovery::None:
    case Recovery::Foreign: break;  // a change that needs the name says so
    case Recovery::Suspect: msgFac_signal(kKez<"ALIENROLLBACK">, rollback_pathOf(designFile_fsFile(design))); break;
    case Recovery::Stale: msgFac_signal(kKez<"STALEROLLBACK">, rollback_pathOf(designFile_fsFile(design))); break;
    case Recovery::Undone: msgFac_signal(kKez<"UNDONE">, path); break;
    case Recovery::Pending: msgFac_signal(kKez<"UNFINISHED">, path); break;
    case Recovery::Failed: msgFac_signal(kKez<"NOTUNDONE">, path); break;
    case Recovery::Busy: inUse = true; break;
    }
    if (inUse) msgFac_signal(kKez<"INUSE">, path);
}

}  // namespace

std::unique_ptr<EditedFile> kez_openEditedFile(const FsSpec& spec) {
    const std::string path = fs_specFullPath(spec);
    if (rollback_isRollbackName(path)) {
        kez_reportOpenError(path, kKez<"ROLLBACKNAME">);
        return nullptr;
    }
    auto file = std::make_unique<EditedFile>();
    file->spec = spec;
    CondValue refused = kSuccess;
    Recovery found = Recovery::None;
    const CondValue status = openForWritingOrReading(*file, refused, found);
    reportRecovery(file->design, refused, found, path);
    if (!status.ok()) {
        kez_reportOpenError(path, status);
        return nullptr;
    }
    // A first element that is no file header has been reported as it was read, and one that cannot be read is reported
    // here; the file is open all the same.
    if (const CondValue first = designFile_rewind(file->design); designFile_readFailed(first)) msgFac_signal(first);
    return file;
}

bool kez_closeEditedFile(EditedFile& file) {
    const CondValue status = designFile_close(file.design);
    if (!status.ok()) kez_reportWriteFailure(status);
    return status.ok() && !file.writeFailed;
}

void kez_countElements(EditedFile& file) {
    DesignFile& design = file.design;
    if (design.current.number() == 0) return;  // an empty file, which has been reported
    ProgressBar bar = progress_start(design.size);
    CondValue status = designFile_next(design);
    for (; status.ok(); status = designFile_next(design)) progress_update(bar, design.current.end());
    progress_end(bar);
    const CondValue back = designFile_position(design, 1);
    if (status == kDgn<"EOD">) status = back;
    if (!status.ok()) msgFac_signal(status);
}

void kez_applySettings(EditedFile& file, const CommandSettings& settings) {
    designFile_setSearch(file.design, settings.search);
    designFile_setDisplay(file.design, settings.display);
    designFile_setVerify(file.design, settings.verify);
    designFile_setRepair(file.design, settings.repair);
}

bool kez_mayChange(EditedFile& file) {
    const bool readOnly = designFile_isReadOnly(file.design);
    if (readOnly) {
        msgFac_signal(kKez<"READONLY">);
        file.writeFailed = true;
    }
    designFile_beginChange(file.design);
    return !readOnly;
}

bool kez_mayChangeElement(const ElementContext& element, const ElementPrefix& changed) {
    const bool isHeader = element.number() == kFileHeaderNumber;
    const bool keeps = !isHeader || element_keepsOpening(element.as<ElementPrefix>(), changed);
    if (!keeps) msgFac_signal(kKez<"HEADERKEPT">);
    return keeps;
}

bool kez_saveChanges(EditedFile& file) {
    file.lastMatchedHeader = 0;  // the number may be another element's by now
    const CondValue status = designFile_flush(file.design);
    if (!status.ok()) {
        file.writeFailed = true;
        kez_reportWriteFailure(status);
    }
    return status.ok();
}

void cmd_printBanner(const EditedFile& file) {
    const CondValue kind = designFile_isCellLibrary(file.design) ? kKez<"CELLLIBRARY"> : kKez<"DESIGNFILE">;
    kez_printPath(kBannerIndent, msgFac_format(kKez<"BANNER">, designFile_dimension(file.design), msgFac_text(kind),
                                               fs_specFullPath(file.spec)));
}

}  // namespace qrx::kez
