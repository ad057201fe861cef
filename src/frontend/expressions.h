// The expression parser. Each routine begins at the current token and stops at the first one that is not its own.
// The caller holds an ExprScope for as long as it needs the tree.
#pragma once

#include "frontend/token.h"
#include "frontend/tree.h"

namespace qrx {

// A full expression: the errors of the ones before it hide none of its own.
ExprNode* expr_comma(FrontEnd& fe);

ExprNode* expr_assign(FrontEnd& fe);
ExprNode* expr_conditional(FrontEnd& fe);
ExprNode* expr_unary(FrontEnd& fe);
ExprNode* expr_primary(FrontEnd& fe);

// Parses a conditional expression and answers constExpr_intValue of it. It needs no ExprScope.
i32 expr_integerConstant(FrontEnd& fe);

// The expression that a name stands for, unless it is that of a function.
ExprNode* symtab_identifierExpr(FrontEnd& fe, SymbolEntry& name);

// Unsigned long with the suffix U or with the top bit set, else long.
ExprNode* symtab_intLiteralNode(FrontEnd& fe, TokenCode code, std::string_view text);

}  // namespace qrx
