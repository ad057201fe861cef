// Removing elements from a design file in one pass over the rest of it.
#include "kez/elements/design_change.h"

namespace qrx::kez {

CondValue designFile_removeElements(DesignFile& file, std::span<const u32> numbers) {
    if (numbers.empty()) return kSuccess;
    // The changes that the current element's writes have gathered come first; those after the removal gather anew.
    if (SizePlan* joined = file.current.joinedPlan()) {
        if (const CondValue status = joined->apply(); !status.ok()) return status;
    }
    CondValue status = designFile_position(file, numbers.front());
    if (status.ok()) status = designFile_checkChangeable(file);
    if (!status.ok()) return status;

    SizePlan plan(file);
    status = plan.start(file.current);
    u32 removed = 0;
    for (; status.ok() && removed < numbers.size(); ++removed) {
        status = plan.add(numbers[removed], {});
    }
    if (status == kDgn<"EOD"> || status == kFs<"EOF">) {
        --removed;  // the design ended before this one, which is no element
        status = kSuccess;
    }
    if (!status.ok() || removed == 0) return status;

    status = plan.apply();
    if (file.current.number() == 0) return status;
    return designFile_readAfterChange(file, status, designFile_position(file, numbers[removed - 1] + 1 - removed));
}

}  // namespace qrx::kez
