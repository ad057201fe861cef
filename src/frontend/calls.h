// Function calls and message sends: their arguments are parsed, checked against the parameter list, and converted.
#pragma once

#include "frontend/tree.h"

namespace qrx {

// A class of the object dialect. Its type has the code Class, and the structure of an instance as its target.
struct ClassRecord {
    TypeRecord* type = nullptr;
    ClassRecord* superclass = nullptr;
    Declaration* structure = nullptr;  // the variable that describes the class at run time
    bool isClassObject = false;
};

// The current token is the "(" after `callee`.
ExprNode* call_parse(FrontEnd& fe, ExprNode* callee);

// Parses what stands between "[" and "]".
ExprNode* call_messageSend(FrontEnd& fe);

}  // namespace qrx
