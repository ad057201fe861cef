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

    // Whether an element is read wrongly, because of its length, and so is all behind it. Without one, none is.
    using Misread = std::function<bool(const ElementContext& element)>;

    RepairRun(DesignFile& file, Report report, Misread misread = {})
        : file_(file), report_(std::move(report)), isMisread_(std::move(misread)) {}

    // Takes the elements in ascending order, each with the number by which it is to be reported. A deleted element at
    // top level is passed over. Changes of size may be gathered (SizeChanges::Reads::AsChanged) while it does.
    // False when this element, one that was passed over since the last, or one of its components is misread: the repair
    // ends there, for that one and all behind it are read wrongly until its length has been mended.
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
    std::optional<u32> findMisread(const ElementContext& element);
    // The first element from a place on, before an offset, that the test finds misread.
    template <typename Test>
    std::optional<u32> scan(ElementPlace from, u32 before, const Test& misfits);
    void passChecked(ElementPlace next);
    void revisitDependants();

    DesignFile& file_;
    Report report_;
    Misread isMisread_;
    std::deque<Dependant> dependants_;
    bool outdated_ = false;         // an element that others may depend on has been changed
    ElementPlace unchecked_{1, 0};  // the first element whose length has not been looked at, as the file has it
    std::optional<u32> misread_;
};

}  // namespace qrx::kez
