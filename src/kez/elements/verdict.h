// The scale on which verification judges an element. A check starts from a verdict and can only make it worse:
//
//     VerifyVerdict verdict = GElem::verify(element, settings);
//     if (!verdict.ignored() && count < minimum) {
//         verdict.report(kDgn<"VERTMIN">, minimum);
//     }
#pragma once

#include <algorithm>
#include <array>

#include "kez/elements/dgn_messages.h"
#include "kez/support/messages.h"

namespace qrx::kez {

// From the mildest to the worst.
inline constexpr std::array kProblemCategories{
    kDgn<"CMPELEM">, kDgn<"ICELEM">,  kDgn<"USER">,   kDgn<"IRELEM">,
    kDgn<"ABELEM">,  kDgn<"BADELEM">, kDgn<"IVELEM">, kDgn<"FTLELEM">,
};

// A message that only explains another one has no category, and counts as GOODELEM.
constexpr CondValue verdict_categoryOf(CondValue problem) {
    CondValue found = kDgn<"GOODELEM">;
    for (const CondValue category : kProblemCategories) {
        found = category <= problem ? category : found;
    }
    return found;
}

// GOODELEM, IGELEM or one of the problem categories.
class [[nodiscard]] VerifyVerdict {
public:
    constexpr VerifyVerdict() = default;
    constexpr VerifyVerdict(CondValue category) : category_(category) {}

    constexpr CondValue code() const { return category_; }
    constexpr bool good() const { return category_ == kDgn<"GOODELEM">; }

    // The element is deleted, and nothing more is to be checked.
    constexpr bool ignored() const { return category_ == kDgn<"IGELEM">; }

    constexpr void raise(VerifyVerdict other) { category_ = std::max(category_, other.category_); }

    // Queues the problem's message and raises the verdict to the problem's category.
    template <typename... Args>
    void report(MessageTaking<Args...> auto problem, const Args&... arguments) {
        reportAs(verdict_categoryOf(problem), problem, arguments...);
    }

    // The same for a problem whose weight depends on the case.
    template <typename... Args>
    void reportAs(CondValue category, MessageTaking<Args...> auto problem, const Args&... arguments) {
        msgFac_queue(problem, arguments...);
        raise(category);
    }

    constexpr auto operator<=>(const VerifyVerdict&) const = default;

private:
    CondValue category_ = kDgn<"GOODELEM">;
};

// For one step of a repair: queues the problem's message when the step has succeeded, and answers whether it has.
template <typename... Args>
bool ehdr_repaired(bool succeeded, MessageTaking<Args...> auto problem, const Args&... arguments) {
    if (succeeded) msgFac_queue(problem, arguments...);
    return succeeded;
}

}  // namespace qrx::kez
