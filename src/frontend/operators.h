// The typing of the operators: each routine checks and converts its operands and builds the node, folded if it can be.
#pragma once

#include "frontend/tree.h"

namespace qrx {

// A node of a given type over operands that need no more conversion.
ExprNode* type_binaryNode(FrontEnd& fe, NodeCode code, ExprNode* left, ExprNode* right, TypeRecord* type);

// Any arithmetic, bitwise, logical or comparison operator.
ExprNode* type_operatorNode(FrontEnd& fe, NodeCode code, ExprNode* left, ExprNode* right);

ExprNode* type_arithNode(FrontEnd& fe, NodeCode code, ExprNode* left, ExprNode* right);     // * / % << >> & | ^
ExprNode* type_additiveNode(FrontEnd& fe, NodeCode code, ExprNode* left, ExprNode* right);  // + -
ExprNode* type_logicalNode(FrontEnd& fe, NodeCode code, ExprNode* left, ExprNode* right);   // && ||
ExprNode* type_compareNode(FrontEnd& fe, NodeCode code, ExprNode* left, ExprNode* right);   // <= >= < > == !=
ExprNode* type_conditionalNode(FrontEnd& fe, ExprNode* condition, ExprNode* whenTrue, ExprNode* whenFalse);
ExprNode* type_commaNode(FrontEnd& fe, ExprNode* left, ExprNode* right);
ExprNode* type_unaryNode(FrontEnd& fe, NodeCode code, ExprNode* operand);  // - ~ !
ExprNode* type_subscriptNode(FrontEnd& fe, ExprNode* base, ExprNode* index);

// Whether the type takes part in arithmetic; reports it if not.
bool type_checkScalarOperand(FrontEnd& fe, const TypeRecord& type);

// Whether the operand suits the operator, as far as that wants integers; reports it if not.
bool type_checkIntegralOperands(FrontEnd& fe, NodeCode code, const ExprNode& operand);

// Whether `source` can be assigned to the structure or union `target`; reports it if not.
bool type_checkAggregates(FrontEnd& fe, const TypeRecord& target, const TypeRecord& source);

}  // namespace qrx
