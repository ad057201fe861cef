// Removing elements from a design file in one pass over the rest of it.
#include "kez/elements/design_change.h"

namespace qrx::kez {

CondValue designFile_removeElements(DesignFile& file, const AscendingRows<1>& numbers) {
    AscendingRows<1>::Reader reader(numbers);
    AscendingRows<1>::Row number;
    if (!reader.next(number)) return kSuccess;
    // The changes that the current element's writes have gathered come first; those after the removal gather anew.
    if (SizePlan* joined = file.current.joinedPlan()) {
        if (const CondValue status = joined->apply(); !status.ok()) return status;
    }
    CondValue status = designFile_position(file, number[0]);
    if (status.ok()) status = designFile_checkChangeable(file);
    if (!status.ok()) return status;

    SizePlan plan(file);
    status = plan.start(file.current);
    u32 removed = 0;
    u32 last = 0;
    for (bool more = true; status.ok() && more; more = reader.next(number)) {
        status = plan.add(number[0], {});
        if (status.ok()) {
            ++removed;
            last = number[0];
        }
    }
    if (status == kDgn<"EOD"> || status == kFs<"EOF">) status = kSuccess;  // the design ended before this one
    if (!status.ok() || removed == 0) return status;

    status = plan.apply();
    if (file.current.number() == 0) return status;
    return designFile_readAfterChange(file, status, designFile_position(file, last + 1 - removed));
}

CondValue designFile_removeElement(DesignFile& file, u32 number) { return designFile_removeElements(file, {number}); }

}  // namespace qrx::kez
