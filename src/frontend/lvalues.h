// The typing of the operators that reach or change an object.
#pragma once

#include "frontend/tree.h"

namespace qrx {

// Whether the node can be assigned to; reports `message` if not.
bool type_requireLvalue(FrontEnd& fe, const ExprNode& node, std::string_view message);

ExprNode* type_derefNode(FrontEnd& fe, ExprNode* pointer);
ExprNode* type_addressOf(FrontEnd& fe, ExprNode* object);
ExprNode* type_memberNode(FrontEnd& fe, ExprNode* aggregate, const SymbolEntry& name);

ExprNode* type_assignNode(FrontEnd& fe, ExprNode* object, ExprNode* value);

// `object op= value`. The object is evaluated once.
ExprNode* type_compoundAssign(FrontEnd& fe, NodeCode code, ExprNode* object, ExprNode* value);

// `code` is Add for "++" and Subtract for "--".
ExprNode* type_preIncDec(FrontEnd& fe, NodeCode code, ExprNode* object);
ExprNode* type_postIncDec(FrontEnd& fe, NodeCode code, ExprNode* object);

}  // namespace qrx
