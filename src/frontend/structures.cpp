/*
 * Turns the tokens after `struct` or `union` into a type record, and looks up members in such
 * records. decl_structUnion picks the record for the tag, BodyParser links the members in source
 * order, and then decl_layoutMembers works on the complete list before the back end is told. Until
 * the body has been read, the record has no members and is marked as being defined, which is how a
 * second body for the same tag inside the first is caught.
 */
#include "frontend/structures.h"

#include <algorithm>

#include "frontend/constants.h"
#include "frontend/front_end.h"

namespace qrx {

namespace {

using enum TokenCode;

// Reads the body of one structure or union.
class BodyParser {
public:
    BodyParser(FrontEnd& fe, TypeCode kind) : fe_(fe), isStruct_(kind == TypeCode::Struct) {}

    // body: { '@public' | ( '@defs' '(' class-name ')' | type-specifier member { ',' member } ) ';' }
    MemberRecord* decl_memberDeclarations() {
        while (!fe_.at(RightBrace)) {
            // Without this stop, a body that lacks its brace would keep the loop waiting for a
            // token that can't come.
            if (fe_.at(EndOfInput)) tool_fatalAtLine(kUnexpectedEndOfFile);
            if (isStruct_ && fe_.accept(AtPublic)) continue;

            diag_resetLevel(fe_.diag);
            if (isStruct_ && fe_.dialect.grammar.objectDialect && fe_.accept(AtDefs)) {
                parseDefs();
            } else {
                parseMembers();
            }
            lex_expect(fe_, Semicolon);
        }
        // The answer is then null, so the tag still counts as undefined and a later body may fill
        // the same record.
        if (!first_) {
            diag_error(fe_, isStruct_ ? "bad struct definition: no fields defined."
                                      : "bad union definition: no fields defined.");
        }
        return first_;
    }

private:
    MemberRecord& add(SymbolEntry* name, TypeRecord* type) {
        // tail_ is the address of the link to fill, first_ at the start and then the last member's
        // `next`, so the first member needs no case of its own.
        MemberRecord& member = *(*tail_ = type_newMember(fe_, name, type));
        tail_ = &member.next;
        return member;
    }

    void parseDefs() {
        lex_expect(fe_, LeftParen);
        const Declaration* const named = fe_.at(Identifier) ? fe_.token.symbol->declaration : nullptr;
        if (named && named->kind == DeclKind::Class) {
            for (const MemberRecord* member = named->type->target->members; member; member = member->next) {
                // The members get new records, because `next` can link a record into one list
                // alone. A bit field also gets its own copy of the type; other members share
                // theirs with the class.
                add(member->name, type_isBitField(member->type->code) ? type_copy(fe_, *member->type) : member->type);
            }
        } else {
            diag_reportLevel3(fe_, "Expected a class name in \"@defs\"");
        }
        // Skips the class name, or whatever stands in its place. With "@defs()" there is nothing
        // to skip.
        if (!fe_.at(RightParen)) lex_next(fe_);
        lex_expect(fe_, RightParen);
    }

    void parseMembers() {
        TypeRecord* base = &fe_.types.errorType;
        if (decl_isTypeStart(fe_)) {
            base = decl_typeSpecifier(fe_);
        } else {
            diag_error(
                fe_, isStruct_ ? "bad struct/union definition: expected type" : "bad union definition: expected type");
        }
        do {
            parseMember(base);
        } while (fe_.accept(Comma));
    }

    void parseMember(TypeRecord* base) {
        const ArrayMode mode = fe_.dialect.grammar.variableSize ? ArrayMode::Open : ArrayMode::Sized;
        const Declarator declarator =
            decl_declarator(fe_, base, mode, isStruct_ ? DeclaratorKind::Member : DeclaratorKind::Named);
        MemberRecord& member = add(declarator.name, checkedType(declarator.type, *base));
        if (declarator.constant) {
            // Needs the checked type, so the member is added first. The value is then copied to
            // the arena, because the member keeps a pointer to it.
            const Constant value = fe_.dialect.memberConstant(fe_, *declarator.constant, *member.type);
            member.constant = mem_arenaNew<Constant>(fe_.arena, value);
        }
    }

    // No member has a type without a size, so no structure holds itself.
    TypeRecord* checkedType(TypeRecord* type, const TypeRecord& base) {
        // A member that is refused stays in the list with the error type, so its name can still be
        // found.
        if (type_isBitField(type->code)) {
            chooseUnit(*type, base);
        } else if (type->code == TypeCode::Function) {
            diag_reportLevel3(fe_, "a function cannot be a struct or union member.");
            return &fe_.types.errorType;
        } else if (!type_isComplete(*type)) {
            type_sizeOf(fe_, type);  // says what is missing
            return &fe_.types.errorType;
        }
        return type;
    }

    void chooseUnit(TypeRecord& field, const TypeRecord& base) {
        constexpr i32 kWidestInWrongUnit = 100;
        if (base.code == TypeCode::UnsignedShort) field.code = TypeCode::BitField16;
        const TypeRecord& unit = *type_bitFieldUnit(fe_, field);
        const i32 unitBits = type_scalarSize(unit.code) * kBitsPerByte;

        if (base.code != unit.code) {
            diag_error(fe_, "bad struct definition: bit field must be unsigned int or unsigned short.");
        }
        // With a 32-bit unit, an int field of 40 bits gets the message about its type but none
        // about its width, which for a wrong base starts above 100. An unsigned int field of 40
        // bits gets the width message. Both end up with 32 bits.
        if (field.count < 0 || field.count > (base.code == unit.code ? unitBits : kWidestInWrongUnit)) {
            diag_error(fe_, "Bit field too large.");
        }
        field.count = std::clamp(field.count, 0, unitBits);
        field.alignment = unit.alignment;
    }

    FrontEnd& fe_;
    bool isStruct_;
    MemberRecord* first_ = nullptr;
    MemberRecord** tail_ = &first_;
};

TypeRecord* newAggregate(FrontEnd& fe, TypeCode kind, SymbolEntry* tag) {
    TypeRecord* const type = type_new(fe, kind);
    type->tag = tag;
    if (tag) tag->tag = type;
    return type;
}

// The record that a body is about to fill. What was declared with an earlier body keeps that one.
TypeRecord* recordToDefine(FrontEnd& fe, TypeCode kind, SymbolEntry* tag) {
    if (TypeRecord* const known = tag ? tag->tag : nullptr) {
        // A use such as `struct s *p` makes an empty record, and filling that same record
        // completes the type p points to. beingDefined is tested as well, because `members` stays
        // null until the whole body is read.
        if (known->code == kind && !known->members && !known->beingDefined) return known;
        diag_error(fe, "structure or union tag redeclared");
    }
    return newAggregate(fe, kind, tag);
}

}  // namespace

// aggregate: tag | [ tag ] '{' body '}'
TypeRecord* decl_structUnion(FrontEnd& fe, TypeCode kind) {
    SymbolEntry* const tag = fe.at(Identifier) ? fe.token.symbol : nullptr;
    if (tag) lex_next(fe);
    if (!fe.at(LeftBrace)) {
        if (tag) return tag->tag ? tag->tag : newAggregate(fe, kind, tag);
        diag_error(fe, "bad struct/union declaration");
        return &fe.types.errorType;
    }

    const NestingGuard guard(fe.diag);
    TypeRecord* const type = recordToDefine(fe, kind, tag);
    lex_next(fe);
    type->beingDefined = true;
    type->members = BodyParser(fe, kind).decl_memberDeclarations();
    type->beingDefined = false;
    // Needs the finished member list, and comes before noteMembers so that the back end sees the
    // layout.
    decl_layoutMembers(fe, *type);
    lex_expect(fe, RightBrace);
    fe.backEnd.noteMembers(*type);
    return type;
}

const MemberRecord* MemberIndex::find(const TypeRecord& aggregate, const SymbolEntry& name) {
    constexpr i32 kShortList = 32;
    const MemberRecord* member = aggregate.members;
    for (i32 passed = 0; member && passed < kShortList; member = member->next, ++passed) {
        // Comparing addresses is enough, since a name has one SymbolEntry.
        if (member->name == &name) return member;
    }
    if (!member) return nullptr;

    // The index is keyed by the 33rd member and built once, so the list must not change
    // afterwards. For the 40th of 100 members, 32 are passed and the other 68 indexed. emplace
    // keeps the first of two equal names, as a walk along the list would.
    auto& byName = tails_[member];
    if (byName.empty()) {
        for (; member; member = member->next) byName.emplace(member->name, member);
    }
    const auto found = byName.find(&name);
    return found == byName.end() ? nullptr : found->second;
}

}  // namespace qrx
