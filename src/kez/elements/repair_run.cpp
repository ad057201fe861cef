#include "kez/elements/repair_run.h"

#include <utility>

#include "kez/elements/complex_header.h"
#include "kez/elements/elem_class.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

// Each round carries a change one header outwards, or from a definition to its instances. Definitions that hold each
// other may never come to rest.
constexpr size_t kMaxRounds = 2 * kMaxNestEntries;

// A deleted element is no longer drawn, unless a complex element still holds it.
bool isRepaired(const ElementContext& element) { return element.isActive() || element.isNested(); }

}  // namespace

bool RepairRun::repairCurrent(u32 number) {
    ElementContext& element = file_.current;
    misread_ = findMisread(element);
    msgFac_clearQueue();
    if (misread_) return false;

    // Where the element will be once the changes of size before it are made.
    const i64 moved = resized_.growth();
    const bool repaired = fixCurrent(number, Turn::First);
    if (element.elemClass().dependsOnOthers(element)) {
        dependants_.push_back({static_cast<u32>(element.offset() + moved), number, repaired});
    }
    if (const CondValue read = resized_.endChangesOf(element); !read.ok()) designFile_noteReadFailure(file_, read);
    passChecked({element.number() + 1, element.storedEnd()});
    return true;
}

void RepairRun::passChecked(ElementPlace next) {
    if (next.offset > unchecked_.offset) unchecked_ = next;
}

template <typename Test>
std::optional<u32> RepairRun::scan(ElementPlace from, u32 before, const Test& misfits) {
    ElementContext probe(file_);
    for (CondValue status = probe.readAt(from.offset, from.number); status.ok() && probe.offset() < before;
         status = probe.step()) {
        if (misfits(probe)) return probe.number();
        passChecked({probe.number() + 1, probe.end()});
    }
    return std::nullopt;
}

// The elements between two selected ones are not repaired, but a wrong length among them misplaces the next. A complex
// header is repaired from what its components say, so a wrong length among them misleads it as well.
std::optional<u32> RepairRun::findMisread(const ElementContext& element) {
    if (!isMisread_) return std::nullopt;
    const auto misfits = [this](const ElementContext& seen) { return isRepaired(seen) && isMisread_(seen); };
    if (unchecked_.offset < element.offset()) {
        if (const std::optional<u32> passedOver = scan(unchecked_, element.offset(), misfits)) return passedOver;
    }
    if (unchecked_.offset <= element.offset() && misfits(element)) return element.number();
    if (element.extent() <= element.size()) return std::nullopt;

    // Each component counts, deleted or not.
    const u32 limit = ComponentWalk::limitOf(element);
    return limit > ComponentWalk::firstOf(element)
               ? scan({element.number() + 1, ComponentWalk::firstOf(element)}, limit, isMisread_)
               : std::nullopt;
}

bool RepairRun::fixCurrent(u32 number, Turn turn) {
    ElementContext& element = file_.current;
    msgFac_clearQueue();
    if (!isRepaired(element) || !element.elemClass().fix(element, file_.repair)) return false;

    outdated_ |= element.isNested() || element.type() == kSharedCellDefinitionType;
    report_(number, turn);
    return true;
}

void RepairRun::revisitDependants() {
    const u32 sizeBefore = file_.size;
    for (Dependant& dependant : dependants_) {
        if (term_interrupted() || !file_.writeStatus.ok()) return;
        if (!designFile_positionAtMark(file_, {sizeBefore - dependant.offset}).ok()) continue;
        dependant.offset = file_.current.offset();
        if (fixCurrent(dependant.number, dependant.repaired ? Turn::Further : Turn::First)) dependant.repaired = true;
    }
}

void RepairRun::finish() {
    const u32 current = misread_.value_or(file_.current.number());
    for (size_t round = 0; round < kMaxRounds && std::exchange(outdated_, false); ++round) revisitDependants();

    if (file_.header.headerChanged && designFile_position(file_, 1).ok()) {
        file_.current.elemClass().storeCounters(file_.current);
    }
    designFile_noteReadFailure(file_, designFile_position(file_, current));
}

}  // namespace qrx::kez
