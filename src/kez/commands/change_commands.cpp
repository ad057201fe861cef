#include "kez/commands/change_commands.h"

#include <vector>

#include "kez/commands/editor_messages.h"
#include "kez/commands/length_search.h"
#include "kez/commands/reports.h"
#include "kez/commands/search.h"
#include "kez/elements/repair_run.h"
#include "kez/support/ascending_rows.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

// With fewer bytes from the marker on, there is no room for an element behind the one that would take its place.
constexpr u32 kMinBytesToUndemarcate = 97;

// A failure to write is left for kez_saveChanges to report.
void countOrReport(Tally& tally, const EditedFile& file, CondValue status, u32 number) {
    if (status.ok()) {
        tally.add(number);
    } else if (file.design.writeStatus.ok()) {
        msgFac_signal(status);
        msgFac_signal(kDgn<"SEQNUM">, number);
    }
}

// The marker is current. Nothing is written unless elements are found behind it.
CondValue bridgeMarker(DesignFile& design) {
    if (design.size - design.current.offset() < kMinBytesToUndemarcate) return kKez<"UNDEMNOELEM">;
    const LengthGuess bridge = patch_guessWordsToFollow(design.current, {.from = 0});
    term_clearInterrupt();
    if (!bridge.found) return kKez<"UNDEMNOELEM">;
    const CondValue status = designFile_writePrefix(design, {kDiagnosticWord, static_cast<u16>(bridge.words)});
    return status.ok() ? kKez<"UNDEMARCATE"> : status;
}

}  // namespace

void cmd_delete(EditedFile& file, const Selection& selection) {
    if (!kez_mayChange(file)) return;
    Tally deleted(kKez<"DELETED">, kKez<"DELTOTAL">);
    const ElementChange deletion = [&](ElementContext& element, u32 number) {
        ElementPrefix marked = element.as<ElementPrefix>();
        marked.identity = static_cast<u16>(marked.identity | ElementPrefix::kDeletedBit);
        if (element.isActive() && kez_mayChangeElement(element, marked)) {
            countOrReport(deleted, file, element.elemClass().deleteElement(element), number);
        }
        return kSuccess;
    };
    const CondValue ending = search_changeEach(file, selection, deletion, ChangeReach::Element);
    if (search_endChanges(file, ending)) deleted.printTotalApart();
}

void cmd_undelete(EditedFile& file, const Selection& selection) {
    if (!kez_mayChange(file)) return;
    Tally undeleted(kKez<"UNDELETED">, kKez<"UNDELETETOTAL">);
    const ElementChange undeletion = [&](ElementContext& element, u32 number) {
        if (element.isDeleted()) countOrReport(undeleted, file, element.elemClass().undelete(element), number);
        return kSuccess;
    };
    const CondValue ending = search_changeEach(file, selection, undeletion, ChangeReach::Element);
    if (search_endChanges(file, ending)) undeleted.printTotalApart();
}

void cmd_modify(EditedFile& file, const Modification& change, const Selection& selection) {
    if (!kez_mayChange(file)) return;
    // The changes wait to be made together, and all fail when that does: only then is an element modified.
    AscendingRows<1> changed;
    SizeChanges resized(file.design);
    const ElementChange modify = [&](ElementContext& element, u32 number) {
        if (kez_mayChangeElement(element, ehdr_prefixAfter(element, change)) &&
            element.elemClass().modify(element, change) && designFile_writeCurrent(element).ok()) {
            changed.push({number});
        }
        return kSuccess;
    };
    // Any word of an element may make it another element, or give it another length at once.
    const ChangeReach reach = change.field == ModifyField::Element ? ChangeReach::Anywhere : ChangeReach::Element;
    CondValue ending = search_changeEach(file, selection, modify, reach);
    Tally modified(kKez<"MODIFIED">, kKez<"MODTOTAL">);
    if (const CondValue status = resized.apply(); !status.ok()) {
        ending = status;
    } else {
        AscendingRows<1>::Reader reader(changed);
        for (AscendingRows<1>::Row number; reader.next(number);) modified.add(number[0]);
    }
    if (search_endChanges(file, ending)) modified.printTotalApart();
}

void cmd_repair(EditedFile& file, const Selection& selection) {
    if (!kez_mayChange(file)) return;
    Tally repaired(kKez<"REPAIRED">, kKez<"REPAIRTOTAL">);
    const auto report = [&repaired](u32 number, RepairRun::Turn turn) {
        if (turn == RepairRun::Turn::First) {
            repaired.add(number);
        } else {
            repaired.log(number);
        }
        if (term_options().has(Option::Logging)) msgFac_flushQueue();
    };
    // The first pass's changes of size wait, and the rest of the file moves once for them; each repair still builds
    // on those before it.
    SizeChanges resized(file.design, SizeChanges::Reads::AsChanged);
    RepairRun run(file.design, resized, report, patch_isFollowedSoundly);
    // An element that is read wrongly ends the walk, as a trap of verify does.
    const ElementChange repair = [&run](ElementContext&, u32 number) -> CondValue {
        return run.repairCurrent(number) ? kSuccess : kKez<"REPAIRWTF">;
    };
    CondValue ending = search_changeEach(file, selection, repair, ChangeReach::Element);
    if (const CondValue status = resized.apply(); !status.ok()) ending = status;
    run.finish();
    if (ending == kKez<"REPAIRWTF">) msgFac_queue(kDgn<"SEQNUM">, *run.misread());
    if (search_endChanges(file, ending)) repaired.printTotal();
}

void cmd_remove(EditedFile& file, const Selection& selection) {
    if (!kez_mayChange(file)) return;
    AscendingRows<1> numbers;
    CondValue ending = search_forEach(file, selection, Purpose::Change, [&numbers](const ElementContext& element) {
        if (element.number() == kFileHeaderNumber && element_fileOpening(element.as<ElementPrefix>()).opens) {
            msgFac_signal(kKez<"REMOVEHEADER">);
        } else if (!element.isEndOfDesign()) {
            numbers.push({element.number()});
        }
    });
    Tally removed(kKez<"REMOVED">, kKez<"REMOVETOTAL">);
    if (!numbers.empty() && ending != kDgn<"ABORT"> && !designFile_misread(file.design)) {
        if (const CondValue status = designFile_removeElements(file.design, numbers); status.ok()) {
            AscendingRows<1>::Reader reader(numbers);
            for (AscendingRows<1>::Row number; reader.next(number);) removed.add(number[0]);
            ending = search_returnToEnd(file, ending);
        } else {
            ending = status;
        }
    }
    if (search_endChanges(file, ending)) removed.printTotal();
}

void cmd_demarcate(EditedFile& file, const Selection& selection) {
    if (!kez_mayChange(file)) return;
    SearchWalk walk(file, Purpose::Change);
    CondValue status = search_first(walk, selection);
    const ElementContext& element = file.design.current;
    if (status.ok() && !kez_mayChangeElement(element, {kEndOfDesignWord, element.as<ElementPrefix>().wordsToFollow})) {
        term_clearInterrupt();
        return;
    }
    if (status.ok()) status = designFile_demarcate(file.design);
    term_clearInterrupt();
    if (kez_saveChanges(file)) msgFac_signal(status.ok() ? kFs<"SUCCESS"> : status);
}

void cmd_undemarcate(EditedFile& file) {
    if (!kez_mayChange(file)) return;
    SearchWalk walk(file, Purpose::Change);
    if (const CondValue status = search_first(walk, {.first = {PositionKind::EndOfDesign}}); !status.ok()) {
        search_end(file, status);
        return;
    }
    const CondValue result = bridgeMarker(file.design);
    if (kez_saveChanges(file)) msgFac_signal(result);
}

}  // namespace qrx::kez
