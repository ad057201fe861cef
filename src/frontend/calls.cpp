/*
 * Parses function calls and message sends into tree nodes. A call first settles its function and
 * then checks each argument as it is parsed, while a message is parsed whole, because its method
 * can be looked up only once the selector is complete. Both pass their arguments in order through
 * an ArgCheckSet, which walks the parameter list, and chain the results into one argument list.
 * After an error an error node or error type stands in, so that parsing can go on.
 */
#include "frontend/calls.h"

#include <vector>

#include "frontend/conversions.h"
#include "frontend/expressions.h"
#include "frontend/front_end.h"
#include "frontend/lvalues.h"
#include "frontend/operators.h"
#include "tools/text_format.h"

namespace qrx {

namespace {

// Checks and converts the arguments of one call, in order, as strictly as its parameter list allows.
class ArgCheckSet {
public:
    // Keeps a position in the parameter list, so one object serves one call: check for each
    // argument in order, then endOfList once.
    ArgCheckSet(FrontEnd& fe, const ParamList& params) : fe_(fe), kind_(params.kind), next_(params.first) {}

    ExprNode* check(ExprNode* argument) {
        ++count_;
        if (kind_ == ParamListKind::Unchecked) return argument;
        // The typed parameters run out at the end of the list or at an entry without a type, and
        // only the end is reported. With two typed parameters a third argument gives "3 arguments
        // is too many."; the change to OldStyle then keeps a fourth from repeating it.
        if (hasTypes() && !(next_ && next_->type)) {
            if (!next_) diag_reportLevel3(fe_, text_format("%d arguments is too many.", count_));
            kind_ = ParamListKind::OldStyle;
        }
        if (type_isAggregate(argument->type->code)) {
            diag_error(fe_, "STRUCT/UNION arguments are not supported.");
            // The error type replaces the aggregate's, so the promotion or conversion below never
            // sees a structure.
            argument->type = &fe_.types.errorType;
        }
        if (!hasTypes()) return type_promote(fe_, argument);

        TypeRecord* const type = next_->type;
        next_ = next_->next;
        // A prototype's parameter converts as an assignment would, a built-in's as if by a cast.
        return type_convert(fe_, argument, type, kind_ == ParamListKind::Prototype ? Cast::Implicit : Cast::Explicit);
    }

    void endOfList() {
        // An entry without a type asks for no argument, so stopping there is no error.
        if (hasTypes() && next_ && next_->type) {
            diag_reportLevel3(fe_, text_format("Function requires more than %d arguments.", count_));
        }
    }

private:
    bool hasTypes() const { return kind_ == ParamListKind::Prototype || kind_ == ParamListKind::BuiltinSignature; }

    FrontEnd& fe_;
    ParamListKind kind_;  // becomes OldStyle, which only promotes, when the typed parameters have run out
    const ParamEntry* next_;
    i32 count_ = 0;
};

// Builds the list leaning left: a, b, c become ((a, b), c). A single argument stays bare, and no
// arguments leave a null list.
ExprNode* appendArgument(FrontEnd& fe, ExprNode* list, ExprNode* argument) {
    return list ? type_newBinary(fe, NodeCode::ArgumentList, list, argument, nullptr) : argument;
}

// Calls.

// '(' [ assignment { ',' assignment } ] ')'
ExprNode* parseArguments(FrontEnd& fe, const ParamList& params) {
    ArgCheckSet checks(fe, params);
    ExprNode* list = nullptr;
    // The current token on entry is the left parenthesis, which this steps over. Arguments are
    // parsed as assignments, so a comma separates them and is not taken as an operator.
    if (lex_next(fe) != TokenCode::RightParen) {
        do {
            list = appendArgument(fe, list, checks.check(expr_assign(fe)));
        } while (fe.accept(TokenCode::Comma));
    }
    lex_expect(fe, TokenCode::RightParen);
    checks.endOfList();
    return list;
}

// The callee as a Call node has it, typed as the function: the name of one, or a dereferenced pointer. None if it is
// neither.
ExprNode* calledFunction(FrontEnd& fe, ExprNode* callee) {
    if (callee->code == NodeCode::Identifier && symtab_isFunction(callee->declaration->kind)) {
        // The caller reads the parameters and the result type from this node, so it must carry the
        // declared function type.
        callee->type = callee->declaration->type;
        return callee;
    }
    // A call through a pointer p takes the form of (*p)(). A pointer to anything but a function is
    // dereferenced too, and then refused by the test below.
    if (type_isPointer(callee->type->code)) callee = type_derefNode(fe, callee);
    return callee->code == NodeCode::Deref && callee->type->code == TypeCode::Function ? callee : nullptr;
}

// Relies on calledFunction letting only two forms through: what is not a Deref is an Identifier
// and has a declaration.
bool isNativeCall(const ExprNode& function) {
    if (function.code == NodeCode::Deref) return function.type->native;
    return function.declaration->kind == DeclKind::BuiltinFunction ||
           function.declaration->storage == Storage::NativeFunction;
}

ExprNode* parseInvalidCall(FrontEnd& fe, const TypeRecord& callee) {
    diag_reportLevel3(fe, "Invalid function call.");
    // The arguments are parsed although their list is dropped, so that the tokens up to the right
    // parenthesis are used up and parsing resumes after the call.
    parseArguments(fe, fe.types.uncheckedParams);
    if (type_isPointer(callee.code) && callee.target->code == TypeCode::BuiltinFunction) {
        diag_reportLevel3(fe, "built-ins cannot be called via pointers.");
    } else {
        diag_reportLevel2(fe, "invalid function call.");
    }
    return expr_newError(fe);
}

// Messages.

const ClassRecord* classPointedTo(const TypeRecord& type) {
    // Null means that no class is known, whether the type is no pointer or its target has no class
    // record.
    return type_isPointer(type.code) ? type.target->classRecord : nullptr;
}

// The selector, and the arguments that stand in and after it.
struct Message {
    std::string selector;
    std::vector<ExprNode*> arguments;
};

// message: ( word | [ word ] ':' assignment { [ word ] ':' assignment } ) { ',' assignment }
Message parseSelectorAndArguments(FrontEnd& fe) {
    Message message;
    if (!lex_isWordToken(fe.token.code) && !fe.at(TokenCode::Colon)) lex_expect(fe, TokenCode::Colon);
    for (;;) {
        // For "at: i put: x, y" the selector becomes "at:put:" and the arguments i, x and y. A
        // word without a colon, as in "size", ends the selector and takes no argument.
        if (lex_isWordToken(fe.token.code)) {
            message.selector += fe.token.symbol->name;
            lex_next(fe);
        }
        if (!fe.accept(TokenCode::Colon)) break;
        message.selector += ':';
        message.arguments.push_back(expr_assign(fe));
    }
    while (fe.accept(TokenCode::Comma)) message.arguments.push_back(expr_assign(fe));
    return message;
}

// The receiver and the selector are the first two arguments of the method.
ExprNode* call_checkMessageArgs(FrontEnd& fe, ExprNode* receiver, const DeclaredMessage& declared,
                                const Message& message) {
    // Receiver and selector must use up the method's first two parameters, or the written
    // arguments would be matched against the wrong ones. The counts in messages include them: two
    // arguments to a method that takes one are reported as 4.
    ArgCheckSet checks(fe, *declared.method->params);
    ExprNode* list = checks.check(receiver);
    list = appendArgument(fe, list, checks.check(declared.selector));
    for (ExprNode* argument : message.arguments) list = appendArgument(fe, list, checks.check(argument));
    checks.endOfList();
    return list;
}

// `send` is Send or SendSuper; `owner` the class in which to look the message up, if one is known.
ExprNode* call_parseMessage(FrontEnd& fe, ExprNode* receiver, NodeCode send, const ClassRecord* owner) {
    const Message message = parseSelectorAndArguments(fe);
    const std::optional<DeclaredMessage> declared = fe.backEnd.findMessage(message.selector, owner);
    if (!declared) {
        diag_reportLevel2(fe, "Message not previously declared\n");
        return expr_newError(fe);
    }
    // The whole argument list is the operand of the send, whose type is the method's result type.
    return type_newUnary(fe, send, call_checkMessageArgs(fe, receiver, *declared, message), declared->method->target);
}

ExprNode* leafOf(FrontEnd& fe, Declaration& declaration) { return symtab_newLeaf(fe, declaration, declaration.type); }

ExprNode* memberOf(FrontEnd& fe, Declaration& variable, std::string_view member) {
    return type_memberNode(fe, leafOf(fe, variable), lex_symLookup(fe, member));
}

// (temp.classP = structure.superClass, temp.objectP = self, (Class *)&temp)
ExprNode* superReceiver(FrontEnd& fe, const ClassRecord& current) {
    ExprNode* const self = symtab_identifierExpr(fe, lex_symLookup(fe, "self"));
    // If the name is not declared, the temporary gets the error type and the tree is still built.
    const Declaration* const parameterType = lex_symLookup(fe, "__superParam").declaration;
    Declaration& temp = symtab_declareTemp(fe, parameterType ? parameterType->type : &fe.types.errorType);

    ExprNode* const setClass =
        type_assignNode(fe, memberOf(fe, temp, "classP"), memberOf(fe, *current.structure, "superClass"));
    ExprNode* const setObject = type_assignNode(fe, memberOf(fe, temp, "objectP"), self);
    ExprNode* const address =
        type_convert(fe, type_addressOf(fe, leafOf(fe, temp)), type_pointerTo(fe, current.type), Cast::Explicit);
    // A comma expression evaluates from left to right, so both members are set before the address
    // becomes its value. The cast gives that address the type of a pointer to the current class.
    return type_commaNode(fe, type_commaNode(fe, setClass, setObject), address);
}

ExprNode* parseSuperSend(FrontEnd& fe) {
    const ClassRecord* const current = fe.backEnd.currentClass();
    if (current && current->superclass) {
        return call_parseMessage(fe, superReceiver(fe, *current), NodeCode::SendSuper, current->superclass);
    }
    diag_reportLevel2(fe, "Invalid use of \"super\" -- super class does not exist.");
    // The message is parsed all the same, with an error node as its receiver, so that its tokens
    // are used up.
    return call_parseMessage(fe, expr_newError(fe), NodeCode::Send, nullptr);
}

}  // namespace

ExprNode* call_parse(FrontEnd& fe, ExprNode* callee) {
    ExprNode* const function = calledFunction(fe, callee);
    if (!function) return parseInvalidCall(fe, *callee->type);

    ExprNode* const arguments = parseArguments(fe, *function->type->params);
    ExprNode* const call = type_newBinary(fe, NodeCode::Call, function, arguments, function->type->target);
    call->isNative = isNativeCall(*function);
    return call;
}

// send: ( 'super' | class-name | assignment ) message
ExprNode* call_messageSend(FrontEnd& fe) {
    // Only the first token is looked at, and its symbol may have no declaration; any other start
    // is parsed as an expression.
    const Declaration* const named = fe.at(TokenCode::Identifier) ? fe.token.symbol->declaration : nullptr;
    if (named && named->kind == DeclKind::Super) {
        lex_next(fe);
        return parseSuperSend(fe);
    }
    if (named && named->kind == DeclKind::Class) {
        lex_next(fe);
        // A class name as receiver stands for the address of the variable that holds the class's
        // structure. No owner is passed, so the message is looked up by selector alone.
        ExprNode* const receiver = type_addressOf(fe, leafOf(fe, *named->type->classRecord->structure));
        return call_parseMessage(fe, receiver, NodeCode::Send, nullptr);
    }

    ExprNode* const receiver = expr_assign(fe);
    const TypeRecord& type = *receiver->type;
    const bool pointsToVoid = type_isPointer(type.code) && type.target->code == TypeCode::Void;
    // A pointer to void draws no warning. Any other receiver without a class does, but the message
    // is still looked up and sent, with no owner.
    if (!pointsToVoid && !classPointedTo(type)) diag_warning(fe, "Message receiver is not an object.");
    return call_parseMessage(fe, receiver, NodeCode::Send, classPointedTo(type));
}

}  // namespace qrx
