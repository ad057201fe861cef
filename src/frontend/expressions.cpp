/*
 * Parses expressions by recursive descent and builds their trees from the bottom up. Control runs
 * from expr_comma through expr_assign, expr_conditional and parseBinary to expr_unary and
 * expr_primary, and comes back to expr_comma inside parentheses and subscripts. The type_
 * functions make the operator nodes from operands that are already parsed. Conditions of
 * directives use the same path, but there pp.inCondition turns names into 0. Where no value can be
 * made, an error node is returned, so callers go on with a tree.
 */
#include "frontend/expressions.h"

#include "frontend/calls.h"
#include "frontend/constants.h"
#include "frontend/conversions.h"
#include "frontend/front_end.h"
#include "frontend/literals.h"
#include "frontend/lvalues.h"
#include "frontend/operators.h"
#include "tools/numbers.h"
#include "tools/text_format.h"

namespace qrx {

namespace {

using enum TokenCode;

// How tightly a binary operator binds; 0 for every other token.
constexpr int precedenceOf(TokenCode code) {
    // The levels start at 1, so the 0 of any other token is below every `lowest` that parseBinary
    // gets and ends its loop.
    switch (code) {
    case LogicalOr: return 1;
    case LogicalAnd: return 2;
    case Bar: return 3;
    case Caret: return 4;
    case Ampersand: return 5;
    case Equal:
    case NotEqual: return 6;
    case Less:
    case Greater:
    case LessEqual:
    case GreaterEqual: return 7;
    case ShiftLeft:
    case ShiftRight: return 8;
    case Plus:
    case Minus: return 9;
    case Star:
    case Slash:
    case Percent: return 10;
    default: return 0;
    }
}

// The token's own value is kept in the node code, so the numbering of NodeCode must stay in step
// with that of TokenCode. One token, such as Minus, serves both as a binary and as a unary
// operator.
constexpr NodeCode binaryNodeOf(TokenCode code) { return static_cast<NodeCode>(kBinaryNode | underlying(code)); }
constexpr NodeCode unaryNodeOf(TokenCode code) { return static_cast<NodeCode>(kUnaryNode | underlying(code)); }
constexpr NodeCode stepNodeOf(TokenCode code) { return code == Increment ? NodeCode::Add : NodeCode::Subtract; }

ExprNode* longConstant(FrontEnd& fe, i32 value) { return symtab_newConstant(fe, value, &fe.types.longType); }

// Names.

// What the name of a function is when it is not being called: a pointer that calls as the name does.
TypeRecord* pointerToFunction(FrontEnd& fe, const Declaration& function) {
    const bool isBuiltin = function.kind == DeclKind::BuiltinFunction;
    if (!isBuiltin && function.storage != Storage::NativeFunction) return type_pointerTo(fe, function.type);

    // The changes below go into a copy, because the function's own type record must stay as it was
    // declared.
    TypeRecord* const type = type_copy(fe, *function.type);
    type->native = true;
    if (isBuiltin) type->code = TypeCode::BuiltinFunction;
    return type_pointerTo(fe, type);
}

ExprNode* functionName(FrontEnd& fe, Declaration& function) {
    // Must come first, since the parameter list of the function's type is read below.
    if (function.kind == DeclKind::UntypedBuiltin) symtab_useBuiltin(fe, function);

    const WarningControl control = fe.pragmas.noAnsiDeclaration.level;
    if (control != WarningControl::Ignore && function.type->params->kind != ParamListKind::Prototype &&
        !function.warnedOfPrototype) {
        // Set on the declaration, so a function used many times is reported once.
        function.warnedOfPrototype = true;
        diag_reportByControl(fe, text_format("%s does not have an ANSI function declaration", function.symbol->name),
                             control);
    }
    // parseName has already moved past the name, so the current token tells a call from another
    // use: "f(1)" gets the function type, "p = f" a pointer.
    return symtab_newLeaf(fe, function, fe.at(LeftParen) ? function.type : pointerToFunction(fe, function));
}

// A name that is still there when the macros of a condition have been expanded counts 0.
ExprNode* nameInCondition(FrontEnd& fe, const SymbolEntry& name) {
    if (name.macro && name.macro->kind == MacroKind::Function) {
        diag_reportLevel3(fe, "expansion of macro arguments not allowed here.");
    }
    return longConstant(fe, 0);
}

ExprNode* parseName(FrontEnd& fe) {
    // Fetched before lex_next, which replaces the current token.
    SymbolEntry& name = *fe.token.symbol;
    lex_next(fe);
    if (fe.pp.inCondition) return nameInCondition(fe, name);

    if (!name.declaration && fe.at(LeftParen) && fe.dialect.grammar.runTimeExpressions) {
        diag_reportByControl(fe, text_format("using undeclared function %s", name.name),
                             fe.pragmas.undeclaredFunction.level);
        decl_implicitFunction(fe, name);
    }
    return type_isFunctionDecl(name) ? functionName(fe, *name.declaration) : symtab_identifierExpr(fe, name);
}

// The message for a declared name that has no value.
std::string whyNoValue(const Declaration& declaration) {
    const std::string_view name = declaration.symbol->name;
    const TypeRecord& type = *declaration.type;
    // Tested first, so a name whose type still lacks a definition gets this message even if it is
    // a typedef.
    if (type.code == TypeCode::Named) {
        return text_format("'%s' requires a definition for type '%s' ", name, type.typedefName->name);
    }
    if (declaration.kind == DeclKind::Typedef) return text_format("'%s' is a type name.", name);
    if (declaration.kind == DeclKind::Class) return text_format("'%s' is a class name.", name);
    return "Invalid use of \"super\".";
}

// Primary and postfix expressions.

ExprNode* stringLiteral(FrontEnd& fe, const SymbolEntry& literal) {
    TypeRecord* const type = type_new(fe, TypeCode::Pointer, &fe.types.charType, constExpr_stringLength(fe, literal));
    ExprNode* const node = fe.nodes.make(NodeCode::String, type);
    // The node refers to the literal's symbol entry and holds no copy of the text.
    node->literal = &literal;
    return node;
}

ExprNode* parseLiteral(FrontEnd& fe) {
    const Token& token = fe.token;
    ExprNode* node = nullptr;
    if (lex_isIntegerLiteral(token.code)) {
        node = symtab_intLiteralNode(fe, token.code, token.literal);
    } else if (token.code == CharConst) {
        node = longConstant(fe, constExpr_charConstant(fe, token.literal));
    } else if (token.code == FloatConst) {
        node = symtab_newDoubleConst(fe, constExpr_floatLiteral(token.literal));
    } else if (token.code == StringConst) {
        node = stringLiteral(fe, *token.symbol);
    } else {
        // The offending token is not taken. In "(1 + )" the error is reported at ")", which is
        // then still there for closedBy to match.
        diag_reportLevel3(fe, "expected expression.");
        return expr_newError(fe);
    }
    lex_next(fe);
    return node;
}

// The node comes in as an argument, so its parse has finished before the closer is looked for.
ExprNode* closedBy(FrontEnd& fe, ExprNode* node, TokenCode closer) {
    lex_expect(fe, closer);
    return node;
}

// The current token is "." or "->".
ExprNode* parseMember(FrontEnd& fe, ExprNode* aggregate) {
    lex_next(fe);
    // Checks the name without passing it, because its symbol is needed for the member node.
    if (!lex_expectCurrent(fe, Identifier)) return expr_newError(fe);
    ExprNode* const node = type_memberNode(fe, aggregate, *fe.token.symbol);
    lex_next(fe);
    return node;
}

// postfix: { '(' arguments ')' | '[' expression ']' | ( '.' | '->' ) name | '++' | '--' }
ExprNode* parsePostfix(FrontEnd& fe, ExprNode* node) {
    // In a language of constants only, a "(" or "[" after an operand is left to the caller.
    if (!fe.dialect.grammar.runTimeExpressions) return node;
    for (;;) {
        switch (const TokenCode code = fe.token.code) {
        case LeftParen: node = call_parse(fe, node); break;
        case LeftBracket:
            lex_next(fe);
            node = type_subscriptNode(fe, node, closedBy(fe, expr_comma(fe), RightBracket));
            break;
        case Dot: node = parseMember(fe, node); break;
        // "p->x" is built as "(*p).x".
        case Arrow: node = parseMember(fe, type_derefNode(fe, node)); break;
        case Increment:
        case Decrement:
            lex_next(fe);
            node = type_postIncDec(fe, stepNodeOf(code), node);
            break;
        default: return node;
        }
    }
}

// The "(" has been read.
ExprNode* parseParenthesized(FrontEnd& fe) { return parsePostfix(fe, closedBy(fe, expr_comma(fe), RightParen)); }

// Unary expressions.

// type-name ')'
TypeRecord* parseTypeName(FrontEnd& fe) {
    TypeRecord* const type = decl_abstractDeclarator(fe, decl_typeSpecifier(fe));
    lex_expect(fe, RightParen);
    return type;
}

// '(' type-name ')' unary | '(' expression ')' postfix
ExprNode* parseCastOrParentheses(FrontEnd& fe) {
    lex_next(fe);
    if (!decl_isTypeStart(fe)) return parseParenthesized(fe);

    TypeRecord* const type = parseTypeName(fe);
    // The operand is a unary expression with its postfix operators: "(long)a[1] + b" converts
    // a[1], not a and not the sum.
    ExprNode* const node = type_convert(fe, expr_unary(fe), type, Cast::Explicit);
    fe.backEnd.noteType(*type);
    return node;
}

// 'sizeof' ( '(' type-name ')' | unary )
ExprNode* parseSizeof(FrontEnd& fe) {
    lex_next(fe);
    const TypeRecord* type = nullptr;
    if (fe.accept(LeftParen)) {
        // A parenthesized expression may go on with postfix operators, so "sizeof (a)[1]" measures
        // a[1]. Only the type of the operand's tree is used.
        type = decl_isTypeStart(fe) ? parseTypeName(fe) : parseParenthesized(fe)->type;
    } else {
        type = expr_unary(fe)->type;
    }
    // If type_requireSize refuses the type, the result is 0 and type_sizeOf is not asked.
    return longConstant(fe, type_requireSize(fe, *type) ? type_sizeOf(fe, type) : 0);
}

// 'defined' ( name | '(' name ')' )
ExprNode* parseDefined(FrontEnd& fe) {
    // Expansion must be off before the name is read, or a macro would be replaced instead of
    // tested. It stays off across an optional "(", since accepting that reads the name, and is on
    // again before the token after the name is read.
    fe.pp.expansionOff = true;
    lex_next(fe);
    const bool parenthesized = fe.accept(LeftParen);
    fe.pp.expansionOff = false;

    const SymbolEntry* const name = fe.token.symbol;
    // String literals carry a symbol too, so they are ruled out by their code.
    if (name && !fe.at(StringConst)) {
        lex_next(fe);
    } else {
        lex_expectFailed(fe, Identifier);
    }
    if (parenthesized) lex_expect(fe, RightParen);
    return longConstant(fe, name && name->macro ? 1 : 0);
}

ExprNode* parseOperand(FrontEnd& fe) {
    lex_next(fe);
    return expr_unary(fe);
}

// binary: unary { operator binary }, by the operators that bind at least as tightly as `lowest`
ExprNode* parseBinary(FrontEnd& fe, int lowest) {
    ExprNode* node = expr_unary(fe);
    for (int precedence = 0; (precedence = precedenceOf(fe.token.code)) >= lowest;) {
        // Held for one round only, so a long chain such as "a + b + c" does not add up; only
        // nesting on the right does.
        const NestingGuard guard(fe.diag);
        const NodeCode code = binaryNodeOf(fe.token.code);
        lex_next(fe);
        // The right side takes only operators that bind more tightly, which groups equal ones to
        // the left. In "a - b - c" it is parsed from level 10, stops at the second "-" (9), and
        // the loop builds (a - b) - c. In "a - b * c" the "*" (10) belongs to it.
        node = type_operatorNode(fe, code, node, parseBinary(fe, precedence + 1));
    }
    return node;
}

}  // namespace

// expression: assignment { ',' assignment }
ExprNode* expr_comma(FrontEnd& fe) {
    // This also happens for the expressions within parentheses and subscripts and between "?" and
    // ":".
    diag_resetLevel(fe.diag);
    ExprNode* node = expr_assign(fe);
    while (fe.dialect.grammar.runTimeExpressions && fe.accept(Comma)) node = type_commaNode(fe, node, expr_assign(fe));
    return node;
}

// assignment: conditional [ assignment-operator assignment ]
ExprNode* expr_assign(FrontEnd& fe) {
    ExprNode* const object = expr_conditional(fe);
    if (!fe.at(Assign) || !fe.dialect.grammar.runTimeExpressions) return object;

    const NestingGuard guard(fe.diag);
    // All assignment operators share the token Assign; this field tells them apart, with None for
    // plain "=". It is read before lex_next replaces the token.
    const TokenCode operation = fe.token.assignOperator;
    lex_next(fe);
    // Recursion groups to the right: "a = b = c" is a = (b = c).
    ExprNode* const value = expr_assign(fe);
    if (operation == None) return type_assignNode(fe, object, value);
    return type_compoundAssign(fe, binaryNodeOf(operation), object, value);
}

// conditional: binary [ '?' expression ':' conditional ]
ExprNode* expr_conditional(FrontEnd& fe) {
    ExprNode* const condition = parseBinary(fe, precedenceOf(LogicalOr));
    if (!fe.accept(Question)) return condition;

    const NestingGuard guard(fe.diag);
    // Parsed in a statement of its own, because C++ does not fix the order in which arguments are
    // evaluated and this part must be read before the one after ":".
    ExprNode* const whenTrue = closedBy(fe, expr_comma(fe), Colon);
    return type_conditionalNode(fe, condition, whenTrue, expr_conditional(fe));
}

// unary: ( '-' | '!' | '~' | '*' | '&' | '++' | '--' ) unary | cast | sizeof | defined | primary
ExprNode* expr_unary(FrontEnd& fe) {
    // Parentheses, casts and prefix operators all come back through here, so this bounds how
    // deeply they nest.
    const NestingGuard guard(fe.diag);
    const TokenCode code = fe.token.code;
    switch (code) {
    case Minus:
    case Not:
    case Tilde: return type_unaryNode(fe, unaryNodeOf(code), parseOperand(fe));
    case LeftParen: return parseCastOrParentheses(fe);
    case Sizeof: return parseSizeof(fe);
    case Defined: return parseDefined(fe);
    default: break;
    }
    // Otherwise these operators fall through to parseLiteral, which reports "expected expression."
    if (fe.dialect.grammar.runTimeExpressions) {
        if (code == Star) return type_derefNode(fe, parseOperand(fe));
        if (code == Ampersand) return type_addressOf(fe, parseOperand(fe));
        if (code == Increment || code == Decrement) return type_preIncDec(fe, stepNodeOf(code), parseOperand(fe));
    }
    return expr_primary(fe);
}

// primary: ( name | literal | '(' expression ')' | '[' message ']' ) postfix
ExprNode* expr_primary(FrontEnd& fe) {
    if (fe.at(Identifier)) return parsePostfix(fe, parseName(fe));
    // Reached only by direct callers of expr_primary, as expr_unary handles "(" itself. No cast is
    // recognized here.
    if (fe.accept(LeftParen)) return parseParenthesized(fe);
    // A "[" where an operand should begin opens a message send; after an operand, parsePostfix
    // takes it as a subscript.
    if (fe.dialect.grammar.objectDialect && fe.accept(LeftBracket)) {
        return parsePostfix(fe, closedBy(fe, call_messageSend(fe), RightBracket));
    }
    return parsePostfix(fe, parseLiteral(fe));
}

i32 expr_integerConstant(FrontEnd& fe) {
    const ExprScope scope(fe.nodes);
    // A comma after the constant is left to the caller. The value is a plain integer, so the tree
    // can go with the scope.
    return constExpr_intValue(fe, expr_conditional(fe));
}

ExprNode* symtab_identifierExpr(FrontEnd& fe, SymbolEntry& name) {
    if (!name.declaration) {
        diag_error(fe, text_format("undeclared variable '%s'", name.name));
        // Declares the name with the error type, so that further uses find a declaration and do
        // not repeat the message.
        declare(fe, DeclKind::ImplicitVariable, &name, &fe.types.errorType, StorageClass::None);
    }
    Declaration& declaration = *name.declaration;
    if (declaration.kind == DeclKind::InstanceVariable) {
        // An instance variable x stands for self->x, with "self" looked up like any other name.
        return type_memberNode(fe, type_derefNode(fe, symtab_identifierExpr(fe, lex_symLookup(fe, "self"))), name);
    }
    if (declaration.type->code == TypeCode::Named || symtab_isTypeName(declaration.kind) ||
        declaration.kind == DeclKind::Super) {
        diag_reportLevel3(fe, whyNoValue(declaration));
        return expr_newError(fe);
    }
    return symtab_newLeaf(fe, declaration, declaration.type);
}

ExprNode* symtab_intLiteralNode(FrontEnd& fe, TokenCode code, std::string_view text) {
    const auto value = static_cast<i32>(constExpr_intLiteral(text));
    // 0x7FFFFFFF stays long; 0xFFFFFFFF becomes -1 in 32 bits and so is unsigned long, with or
    // without a suffix.
    const bool isUnsigned = code == UnsignedConst || code == UnsignedLongConst || value < 0;
    return symtab_newConstant(fe, value, isUnsigned ? &fe.types.unsignedLongType : &fe.types.longType);
}

}  // namespace qrx
