// The part of declarations.h that parses declarators and parameter lists.
#include <limits>
#include <vector>

#include "frontend/declarations.h"
#include "frontend/expressions.h"
#include "frontend/front_end.h"
#include "frontend/structures.h"

namespace qrx {

namespace {

using enum TokenCode;

// Whether an array of the given count can be made of `element`; reports it if not.
bool checkArray(FrontEnd& fe, i32 count, const TypeRecord& element) {
    // The element must have a size before its count is multiplied, so this test comes first.
    if (!type_requireSize(fe, element)) return false;
    // The product is worked out in 64 bits so that it can pass the 32-bit limit unspoiled: 70000
    // elements of 40000 bytes give 2800000000, above 2147483647, and are refused. An incomplete
    // element is let through unmeasured.
    if (!type_isComplete(element) || i64{count} * type_sizeOf(fe, &element) <= std::numeric_limits<i32>::max()) {
        return true;
    }
    diag_reportLevel2(fe, kTypeTooLarge);
    return false;
}

// `derived` lists the records that a declarator made, from the type of its name inwards. Each still lacks its target.
TypeRecord* decl_appendBaseType(FrontEnd& fe, const std::vector<TypeRecord*>& derived, TypeRecord* base) {
    // The records outlast the text of a macro, and are many times its size.
    if (!pp_inFile(fe.pp)) pp_charge(fe.pp, derived.size() * sizeof(TypeRecord));

    TypeRecord* type = base;
    // The list is walked from its end, since the last record lies next to `base`. For `*a[3]` it
    // holds array, pointer: the pointer is aimed at `base` first, then the array at the pointer,
    // and `a` is an array of 3 pointers.
    for (size_t index = derived.size(); index-- != 0;) {
        TypeRecord& outer = *derived[index];
        const bool isArray = type_isArray(outer);
        // One bad array turns the whole type into the error type; records linked before it are
        // simply dropped.
        if (isArray && !checkArray(fe, outer.count, *type)) return &fe.types.errorType;

        outer.target = type;
        // An array takes this mark from its element, so it travels outwards through nested arrays,
        // but a pointer or function in between clears it.
        outer.variableSize =
            isArray && (type->variableSize || (outer.count == kUnsizedArray && fe.dialect.grammar.variableSize));
        // An array lies one level above its element. A pointer to an aggregate, or a function
        // returning one, starts again at 1, whatever depth the aggregate has.
        type_setDepth(outer, isArray || !type_isAggregate(type->code) ? type->depth + 1 : 1);
        type = &outer;
    }
    // Only the outermost record is aligned here. With nothing derived that is `base` itself, so
    // the write goes to the caller's record.
    type->alignment = decl_typeAlignment(fe, type);
    return type;
}

// Reads one declarator, which spells a type from the inside out.
class DeclaratorParser {
public:
    DeclaratorParser(FrontEnd& fe, ArrayMode mode, DeclaratorKind kind) : fe_(fe), mode_(mode), kind_(kind) {}

    // declarator: [ 'far' | 'near' ] '*' declarator | ( name | '(' declarator ')' ) suffix
    void parse() {
        const NestingGuard guard(fe_.diag);
        // A star returns without reading a suffix: the nested call has read it already, which is
        // why brackets bind more tightly than the star.
        if (fe_.at(Star) || fe_.at(Near) || fe_.at(Far)) return parsePointer(&DeclaratorParser::parse);
        if (fe_.accept(LeftParen)) {
            parse();
            lex_expect(fe_, RightParen);
        } else {
            parseName();
        }
        // Read after the inner declarator, so its records follow those from inside the
        // parentheses. `(*a)[3]` lists pointer, array, and `a` is a pointer to an array of 3.
        parseSuffix();
    }

    // abstract: [ 'near' ] '*' abstract | '(' ')' | [ '(' abstract ')' ] ( '(' ')' | brackets )
    void parseAbstract() {
        const NestingGuard guard(fe_.diag);
        if (fe_.at(Star) || fe_.at(Near)) return parsePointer(&DeclaratorParser::parseAbstract);
        if (fe_.accept(LeftParen)) {
            // An immediate ")" means a function, not an empty group. In `(*)()` the first "(" is
            // followed by a star instead, so the list becomes pointer, function: a pointer to a
            // function.
            if (fe_.accept(RightParen)) return addFunction(type_newParamList(fe_, ParamListKind::OldStyle));
            parseAbstract();
            lex_expect(fe_, RightParen);
        }
        // With no brackets either, nothing is added and the type stays as it was read so far.
        if (!fe_.accept(LeftParen)) return parseBrackets();
        lex_expect(fe_, RightParen);
        addFunction(type_newParamList(fe_, ParamListKind::OldStyle));
    }

    // Call this once, after parsing. After a failure the type is the error type, but a name that
    // was read is still answered.
    Declarator finish(TypeRecord* base) {
        if (bitField_ && !derived_.empty()) fail(kBadDeclaration);
        // A bit field's record takes the place of the base type and is not built on it, so no
        // derived records may stand beside it.
        TypeRecord* const innermost = bitField_ ? bitField_ : base;
        result_.type = failed_ ? &fe_.types.errorType : decl_appendBaseType(fe_, derived_, innermost);
        return result_;
    }

private:
    void fail(std::string_view message) {
        diag_error(fe_, message);
        failed_ = true;
    }

    // `parseRest` is the grammar to go on with, `parse` or `parseAbstract`. The record is pushed
    // only after that returns, which puts the pointer nearer to the base than what the rest added.
    void parsePointer(void (DeclaratorParser::*parseRest)()) {
        if (!fe_.dialect.grammar.pointers) fail(kBadDeclaration);
        // The code must be chosen before the qualifier is taken. `near` gives the same record as a
        // plain star.
        const TypeCode code = fe_.at(Far) ? TypeCode::FarPointer : TypeCode::Pointer;
        if (!fe_.at(Star)) lex_next(fe_);
        lex_expect(fe_, Star);
        (this->*parseRest)();
        derived_.push_back(type_new(fe_, code));
    }

    void parseName() {
        if (fe_.at(Identifier)) {
            result_.name = fe_.token.symbol;
            // In the nameless cases a colon is left for parseSuffix, which reports it unless this
            // is a member.
            lex_next(fe_);
        } else if (fe_.at(Colon) || kind_ == DeclaratorKind::Parameter) {
            return;
        } else if (kind_ == DeclaratorKind::Named) {
            fail(kBadDeclaration);
        } else if (const std::optional<Constant> constant = fe_.dialect.namelessMember(fe_)) {
            result_.constant = mem_arenaNew<Constant>(fe_.arena, *constant);
        } else {
            // No message is given here; the failure only makes the answered type the error type.
            failed_ = true;
        }
    }

    // suffix: ':' constant | '(' parameters | brackets
    void parseSuffix() {
        if (fe_.at(Colon)) {
            // The width is parsed even after this report, which keeps the tokens in step.
            if (kind_ != DeclaratorKind::Member) fail("\":\" not expected.  Only structures may have bit fields.");
            lex_next(fe_);
            // The width is stored where an array keeps its element count.
            bitField_ = type_new(fe_, TypeCode::BitField32, nullptr, expr_integerConstant(fe_));
        } else if (fe_.at(LeftParen)) {
            // The dialect is asked while "(" is still the current token. If it declines, the
            // parameters are parsed all the same, but no function record is added.
            const bool accepted = fe_.dialect.acceptFunction(fe_);
            lex_next(fe_);
            // `(long a)` is a prototype, whereas `(a, b)` and `()` are lists of names.
            const bool isPrototype = decl_isTypeStart(fe_) || fe_.at(LeftParen);
            ParamList* const params = isPrototype ? decl_prototypeParams(fe_) : decl_identifierList(fe_);
            if (accepted) addFunction(params);
        } else {
            parseBrackets();
        }
    }

    void addFunction(ParamList* params) { derived_.push_back(type_newFunction(fe_, nullptr, params)); }

    // brackets: { '[' [ constant ] ']' }
    void parseBrackets() {
        while (fe_.accept(LeftBracket)) {
            // Only the first brackets next to the name follow `mode_`. In `a[][3]` the second pair
            // needs a constant, and so do the brackets of `(*a)[]`, where a pointer has been
            // recorded already.
            const i32 count = parseElementCount(derived_.empty() ? mode_ : ArrayMode::Sized);
            lex_expect(fe_, RightBracket);
            derived_.push_back(type_new(fe_, TypeCode::Pointer, nullptr, count));
        }
    }

    // 0 makes a plain pointer.
    i32 parseElementCount(ArrayMode mode) {
        if (fe_.at(RightBracket) && mode != ArrayMode::Sized) return mode == ArrayMode::Open ? kUnsizedArray : 0;

        // The error count shows whether the expression was reported already, so that a bad size is
        // not reported twice. A size of 1 then lets parsing go on with a usable array.
        const i32 errorsBefore = fe_.diag.errorCount;
        const i32 count = expr_integerConstant(fe_);
        // The constant has to be parsed to get past it, but its value is dropped without a check.
        if (mode == ArrayMode::Parameter) return 0;
        if (count > 0) return count;
        if (fe_.diag.errorCount == errorsBefore) diag_reportLevel2(fe_, kBadArraySize);
        return 1;
    }

    FrontEnd& fe_;
    ArrayMode mode_;
    DeclaratorKind kind_;
    Declarator result_;
    std::vector<TypeRecord*> derived_;
    TypeRecord* bitField_ = nullptr;
    bool failed_ = false;
};

// parameter: [ storage-class ] type-specifier declarator
ParamEntry* parseParameter(FrontEnd& fe) {
    fe.dialect.parameterStorageClass(fe);
    TypeRecord* base = &fe.types.errorType;
    if (decl_isTypeStart(fe)) {
        base = decl_typeSpecifier(fe);
    } else {
        diag_reportLevel3(fe, "type name expected.");
        // Steps over the offending token; the parameter goes on with the error type as its base.
        lex_next(fe);
    }
    const Declarator declarator = decl_declarator(fe, base, ArrayMode::Parameter, DeclaratorKind::Parameter);
    return type_newParam(fe, declarator.name, decl_checkParameter(fe, declarator.type));
}

}  // namespace

Declarator decl_declarator(FrontEnd& fe, TypeRecord* base, ArrayMode mode, DeclaratorKind kind) {
    DeclaratorParser parser(fe, mode, kind);
    parser.parse();
    return parser.finish(base);
}

TypeRecord* decl_abstractDeclarator(FrontEnd& fe, TypeRecord* base) {
    // Empty brackets are refused by this mode. The kind has no effect, because parseAbstract never
    // reaches the routines that look at it.
    DeclaratorParser parser(fe, ArrayMode::Sized, DeclaratorKind::Parameter);
    parser.parseAbstract();
    return parser.finish(base).type;
}

// parameters: { parameter ',' } ( parameter | '...' ) ')'
ParamList* decl_prototypeParams(FrontEnd& fe) {
    ParamList* const list = type_newParamList(fe, ParamListKind::Prototype);
    // `tail` is the link to fill next, so the first entry needs no case of its own.
    ParamEntry** tail = &list->first;
    do {
        // An entry with neither name nor type stands for "..." and ends the list.
        if (fe.accept(Ellipsis)) {
            *tail = type_newParam(fe, nullptr, nullptr);
            break;
        }
        *tail = parseParameter(fe);
        tail = &(*tail)->next;
    } while (fe.accept(Comma));
    lex_expect(fe, RightParen);

    const ParamEntry& first = *list->first;
    // `(void)` becomes an empty list that is still a Prototype, unlike `()`, which is OldStyle.
    // The test for a type is there for a lone "...".
    if (!first.next && first.type && first.type->code == TypeCode::Void) list->first = nullptr;
    return list;
}

// identifiers: [ name { ',' name } ] ')'
ParamList* decl_identifierList(FrontEnd& fe) {
    ParamList* const list = type_newParamList(fe, ParamListKind::OldStyle);
    if (fe.accept(RightParen)) return list;

    ParamEntry** tail = &list->first;
    do {
        // A listed name is a long until a declaration before the function's body says otherwise.
        if (fe.at(Identifier)) {
            *tail = type_newParam(fe, fe.token.symbol, &fe.types.longType);
            tail = &(*tail)->next;
        } else {
            diag_reportLevel3(fe, "Identifier expected.");
        }
        // Takes the name or the wrong token, but leaves a ")" for the check after the loop, as in
        // `(a, )`.
        if (!fe.at(RightParen)) lex_next(fe);
    } while (fe.accept(Comma));
    lex_expect(fe, RightParen);
    return list;
}

TypeRecord* decl_checkParameter(FrontEnd& fe, TypeRecord* type) {
    // The report does not change the type, which is answered as it is.
    if (type_isAggregate(type->code)) diag_error(fe, "STRUCT/UNION passing is not supported.");
    if (!type_isArray(*type) && type->code != TypeCode::Function) return type;
    // An array gives way to a pointer to its element, a function to a pointer to the function
    // itself. Brackets written in the parameter are pointers by now, so an array found here comes
    // from its type specifier, such as a typedef name.
    return decl_appendBaseType(fe, {type_new(fe, TypeCode::Pointer)}, type_isArray(*type) ? type->target : type);
}

}  // namespace qrx
