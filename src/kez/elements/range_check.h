// The three ways of comparing an element's stored range with the one that its data gives. All queue their findings.
#pragma once

#include "kez/elements/element_context.h"
#include "kez/elements/verdict.h"

namespace qrx::kez {

struct RangeCheck {
    VerifyVerdict verdict;
    bool offDesignPlane = false;  // not in the verdict, as no repair helps
    Range repaired;               // the stored range with the calculated value in each coordinate that is wrong
};

// The stored range must hold the calculated one, within a few units.
RangeCheck ehdr_checkRangeTolerant(const ElementContext& element);

// It must be the calculated one, within a few units.
RangeCheck ehdr_checkRangeStrict(const ElementContext& element);

// It must be the computed one in all six values.
RangeCheck ehdr_checkRangeExact(const ElementContext& element);

}  // namespace qrx::kez
