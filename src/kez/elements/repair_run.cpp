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

// An element is read wrongly, and so is all behind it, when its words to follow are beyond what any element has, or
// when they do not fit its data and nothing sound follows where they end it. The queue may be left holding why.
bool RepairRun::isMisread(const ElementContext& element) const {
    const u32 words = element.wordsToFollow();
    if (words < kMinWordsToFollow || words > kMaxWordsToFollow) return true;
    return !element.elemClass().checkSize(element).good() && !followedSoundly_(element);
}

// The elements between two selected ones are not repaired, but a wrong length among them misplaces the next. A complex
// header is repaired from what its components say, so a wrong length among them misleads it as well.
bool RepairRun::findMisread(const ElementContext& element) {
    if (!followedSoundly_) return false;
    if (unchecked_.offset < element.offset()) {
        misread_ = findPassedOver(element.offset());
        if (misread_) return true;
    }
    if (unchecked_.offset <= element.offset() && isRepaired(element) && isMisread(element)) {
        misread_ = element.number();
        return true;
    }
    if (!element.elemClass().isComplexHeader()) return false;
    misread_ = findInComponents(element);
    return misread_.has_value();
}

std::optional<u32> RepairRun::findPassedOver(u32 before) {
    return scan(unchecked_, before, [this](const ElementContext& seen) { return isRepaired(seen) && isMisread(seen); });
}

// Each component counts, deleted or not.
std::optional<u32> RepairRun::findInComponents(const ElementContext& header) {
    if (header.extent() <= header.size()) return std::nullopt;
    const u32 first = ComponentWalk::firstOf(header);
    const u32 limit = ComponentWalk::limitOf(header);
    if (limit <= first) return std::nullopt;
    return scan({header.number() + 1, first}, limit, [this](const ElementContext& seen) { return isMisread(seen); });
}

bool RepairRun::repairCurrent(u32 number) {
    ElementContext& element = file_.current;
    if (findMisread(element)) {
        msgFac_clearQueue();
        return false;
    }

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
    for (CondValue status = probe_.readAt(from.offset, from.number); status.ok() && probe_.offset() < before;
         status = probe_.step()) {
        if (misfits(probe_)) return probe_.number();
        passChecked({probe_.number() + 1, probe_.end()});
    }
    return std::nullopt;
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
