// The repair of many elements as one piece of work.
//
// Elements are repaired in the order of the file, but a header takes its masks, level and symbology from components
// that come after it, and a shared cell from a definition that may. So when a repair has changed what they rest on,
// those elements are gone through again.
#pragma once

#include <deque>
#include <functional>
#include <optional>

#include "kez/elements/design_file.h"

namespace qrx::kez {

class RepairRun {
public:
    enum class Turn { First, Further };

    // Is told of each repair, while the queue says what was done.
    using Report = std::function<void(u32 number, Turn turn)>;

    // Whether sound elements follow where an element's length ends it, although that length does not fit the element's
    // data: then the length is taken to be right. Without this test no length is doubted.
    using FollowedSoundly = std::function<bool(const ElementContext& element)>;

    // The changes of size wait in `resized`, which reads what it has changed (SizeChanges::Reads::AsChanged).
    RepairRun(DesignFile& file, SizeChanges& resized, Report report, FollowedSoundly followedSoundly = {})
        : file_(file),
          resized_(resized),
          report_(std::move(report)),
          followedSoundly_(std::move(followedSoundly)),
          probe_(file) {}

    // Takes the elements in ascending order, each with the number by which it is to be reported. A deleted element at
    // top level is passed over. False when this element, one that was passed over since the last, or one of its
    // components is misread: the repair ends there, for that one and all behind it are read wrongly until its length
    // has been mended.
    bool repairCurrent(u32 number);

    // The element whose length ended the repair.
    std::optional<u32> misread() const { return misread_; }

    // Brings the dependent elements and the header's counters up to date, once the changes of size are made. The
    // current element stays so.
    void finish();

private:
    struct Dependant {
        u32 offset;  // as it is once gathered changes are made; repairs further on do not move it
        u32 number;
        bool repaired;
    };

    bool fixCurrent(u32 number, Turn turn);
    // Looks for a misread element among those passed over before this one, this one and its components, and keeps the
    // first in misread_.
    bool findMisread(const ElementContext& element);
    std::optional<u32> findPassedOver(u32 before);
    std::optional<u32> findInComponents(const ElementContext& header);
    bool isMisread(const ElementContext& element) const;
    // The first element from a place on, before an offset, that the test finds misread.
    template <typename Test>
    std::optional<u32> scan(ElementPlace from, u32 before, const Test& misfits);
    void passChecked(ElementPlace next);
    void revisitDependants();

    DesignFile& file_;
    SizeChanges& resized_;
    Report report_;
    FollowedSoundly followedSoundly_;
    std::deque<Dependant> dependants_;
    bool outdated_ = false;         // an element that others may depend on has been changed
    ElementPlace unchecked_{1, 0};  // the first element whose length has not been looked at, as the file has it
    std::optional<u32> misread_;
    ElementContext probe_;  // reads the elements that are looked at but not repaired
};

}  // namespace qrx::kez
