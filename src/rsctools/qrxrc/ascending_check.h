// Watches the values of one resource for the member that its class wants in ascending order.
#pragma once

#include <optional>
#include <utility>

#include "platform/integers.h"

namespace qrx::rc {

struct AscendingRule {
    i32 depth = 1;     // of the member's structure: the first that a resource opens is 1, the next 2, and so on
    i32 position = 1;  // in that structure, from 1
};

// Structures are counted as they open, and those of an array only in its first element. The count never falls.
class AscendingCheck {
public:
    explicit AscendingCheck(std::optional<AscendingRule> rule) : rule_(rule) {}

    void beginStruct() {
        if (!repeating_) ++structures_;
    }

    void endMember() {
        if (atDepth()) ++position_;
    }

    void endStruct() { position_ = 1; }
    void endElement() { repeating_ = true; }
    void endArray() { repeating_ = false; }

    // Whether the scalar now being written is one of those that must ascend.
    bool applies() const { return atDepth() && position_ == rule_->position; }
    i32 position() const { return position_; }

    // Takes such a value, and tells whether it is above the one before.
    bool admit(i32 value) { return value > std::exchange(last_, value); }

private:
    bool atDepth() const { return rule_ && structures_ == rule_->depth; }

    std::optional<AscendingRule> rule_;
    i32 structures_ = 0;
    i32 position_ = 1;
    i32 last_ = -1;
    bool repeating_ = false;
};

}  // namespace qrx::rc
