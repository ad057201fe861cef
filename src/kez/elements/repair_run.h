// The repair of many elements as one piece of work.
//
// Elements are repaired in the order of the file, but a header takes its masks, level and symbology from components
// that come after it, and a shared cell from a definition that may. So when a repair has changed what they rest on,
// those elements are gone through again.
#pragma once

#include <deque>
#include <functional>

#include "kez/elements/design_file.h"

namespace qrx::kez {

class RepairRun {
public:
    enum class Turn { First, Further };

    // Is told of each repair, while the queue says what was done.
    using Report = std::function<void(u32 number, Turn turn)>;

    RepairRun(DesignFile& file, Report report) : file_(file), report_(std::move(report)) {}

    // Takes the elements in ascending order, each with the number by which it is to be reported. A deleted element at
    // top level is passed over. Changes of size may be gathered (SizeChanges::Reads::AsChanged) while it does.
    void repairCurrent(u32 number);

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
    void revisitDependants();

    DesignFile& file_;
    Report report_;
    std::deque<Dependant> dependants_;
    bool outdated_ = false;  // an element that others may depend on has been changed
};

}  // namespace qrx::kez
