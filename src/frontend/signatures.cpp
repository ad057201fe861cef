/*
 * Compares a function's declaration with an earlier one, or with what the host says of a built-in.
 * In a redeclaration, differences in the result and in the parameters go through tolerate, which
 * reports them at the level asked for and turns that level into the verdict. For a built-in a
 * difference is reported, but the declared result is taken all the same.
 */
#include "frontend/signatures.h"

#include "frontend/front_end.h"
#include "tools/text_format.h"

namespace qrx {

namespace {

using enum TypeCode;

// Reports a difference as seriously as `control` asks, and answers whether it passes in silence.
bool tolerate(FrontEnd& fe, std::string_view message, WarningControl control = WarningControl::Error) {
    // A mere warning also makes the answer false; just Ignore counts as agreement.
    diag_reportByControl(fe, message, control);
    return control == WarningControl::Ignore;
}

bool checkResults(FrontEnd& fe, const TypeRecord& a, const TypeRecord& b) {
    // Once either side is implicit, the result types are not compared: a pointer or a char passes
    // in silence, and a double on either side gets a warning.
    if (a.params->implicit || b.params->implicit) {
        const bool isDouble = a.target->code == Double || b.target->code == Double;
        return !isDouble || tolerate(fe, "return type previously inferred as int", WarningControl::Warn);
    }
    return type_equal(fe, a.target, b.target, TypeMatch::Strict) ||
           tolerate(fe, "return types are different.", fe.pragmas.incompatibleReturn.level);
}

// Whether the two are passed in the same way.
bool areOfOneSort(TypeCode a, TypeCode b) {
    if (a == Error || b == Error) return true;
    return (a == Double) == (b == Double) && type_isPointer(a) == type_isPointer(b) &&
           type_isIntegral(a) == type_isIntegral(b);
}

bool checkParameter(FrontEnd& fe, const TypeRecord& a, const TypeRecord& b, i32 position) {
    const bool sameSort = areOfOneSort(a.code, b.code);
    if (sameSort && (!type_isPointer(a.code) || type_equal(fe, &a, &b, TypeMatch::Strict))) return true;
    return tolerate(fe, text_format("Argument %d redeclared incompatibly.", position),
                    sameSort ? fe.pragmas.incompatiblePointerParameters.level : WarningControl::Error);
}

bool checkParameters(FrontEnd& fe, const ParamEntry* a, const ParamEntry* b) {
    bool agree = true;
    for (i32 position = 1; a && b; a = a->next, b = b->next, ++position) {
        if (a->type && b->type) {
            // `&=` lets the walk go on, so one call can report several arguments. An entry that
            // has a type on one side alone ends the walk.
            agree &= checkParameter(fe, *a->type, *b->type, position);
        } else if (a->type || b->type) {
            return tolerate(fe, text_format("Function incompatible for argument %d.", position));
        }
    }
    return a || b ? tolerate(fe, "Function declaration is changing argument count.") : agree;
}

// Outside a definition, "()" says nothing of the parameters.
bool leavesParametersOpen(const ParamList& params, bool isDefinition) {
    // An empty list of kind Prototype is still compared, and so is the "()" of a definition:
    // f(int) after it changes the argument count.
    return params.kind != ParamListKind::Prototype && !params.first && !isDefinition;
}

// A pointer to void stands for any pointer, on either side.
bool agreesWithHost(const TypeRecord* declared, const BuiltinResult& expected) {
    if (expected.pointerLevels == 0) return declared->code == expected.base;
    // If the host returns char**, a declared void* passes: its first level is a pointer, and the
    // second is Void. An int* stops at the same place and fails.
    for (i32 level = 0; level < expected.pointerLevels; ++level, declared = declared->target) {
        if (!type_isPointer(declared->code)) return declared->code == Void;
    }
    return declared->code == expected.base || declared->code == Void || expected.base == Void;
}

}  // namespace

bool type_checkFunctionRedecl(FrontEnd& fe, const TypeRecord& type, FunctionUse use, const Declaration& old) {
    const bool resultsAgree = checkResults(fe, type, *old.type);
    if (leavesParametersOpen(*old.type->params, old.isDefined) ||
        leavesParametersOpen(*type.params, use == FunctionUse::Defining)) {
        return resultsAgree;
    }
    // The parameters are checked on the left of &&, so their differences are reported even when
    // the results already disagree.
    return checkParameters(fe, type.params->first, old.type->params->first) && resultsAgree;
}

void type_typeBuiltin(FrontEnd& fe, Declaration& builtin, TypeRecord* declared) {
    if (!agreesWithHost(declared->target, fe.backEnd.builtinResult(builtin))) {
        diag_reportLevel2(fe, "Incompatible redeclaration of return type.");
    }
    if (declared->params->kind == ParamListKind::OldStyle) {
        builtin.type = fe.backEnd.builtinDefaultType(builtin);
        // The default type supplies the parameters, and the result in it is replaced by the
        // declared one.
        builtin.type->target = declared->target;
    } else {
        builtin.type = declared;
    }
    builtin.kind = DeclKind::BuiltinFunction;
}

}  // namespace qrx
