// Directive lines, and the expressions of the conditional ones.
#pragma once

#include <string>
#include <string_view>

#include "frontend/preprocessor.h"

namespace qrx {

// Runs the directive whose "#" is the next character. Its whole line is read first, so the current line is the one
// after it.
void pp_directive(FrontEnd& fe);

// While it lasts the tokens are those of `text`, beginning with the current one, and read as in a conditional
// directive. It can only begin while no macro is being expanded.
class ConditionScope {
public:
    ConditionScope(FrontEnd& fe, std::string_view text);
    ~ConditionScope();
    ConditionScope(const ConditionScope&) = delete;
    ConditionScope& operator=(const ConditionScope&) = delete;

    // Parses a full expression and answers its value.
    i32 evaluate();

private:
    FrontEnd& fe_;
    std::string text_;
    TextRange outerInput_;
    std::string outerBuffer_;  // a directive may stand between two string literals that are being joined
    bool outerEcho_;
};

i32 pp_evalCondition(FrontEnd& fe, std::string_view text);

}  // namespace qrx
