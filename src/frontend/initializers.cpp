#include "frontend/initializers.h"

#include <algorithm>
#include <utility>

#include "frontend/constants.h"
#include "frontend/expressions.h"
#include "frontend/front_end.h"
#include "frontend/literals.h"
#include "tools/numbers.h"

namespace qrx {

namespace {

using enum TokenCode;

constexpr std::string_view kTooManyInitializers = "too many initializers";
constexpr std::string_view kInvalidInitialization = "Invalid initialization";

// Only the outermost list of an initialiser must have its braces.
enum class Braces : u8 { Required, Optional };

// The initialiser of one object.
struct Initializer {
    FrontEnd& fe;
    bool isExtern;
};

// Each routine answers the number of bytes that it wrote.
i64 init_list(const Initializer& init, TypeRecord& type, Braces braces);

// Writes zeros from `written` up to `end`.
i64 fillTo(FrontEnd& fe, i64 written, i64 end) {
    if (end <= written) return written;
    fe.backEnd.dataZeros(static_cast<i32>(end - written));
    return end;
}

i64 writeBytes(FrontEnd& fe, std::string_view bytes) {
    fe.backEnd.dataBytes(bytes);
    return std::ssize(bytes);
}

i64 fail(FrontEnd& fe, std::string_view message) {
    diag_error(fe, message);
    return 0;
}

// Pointers.

i64 writeCell(FrontEnd& fe, Declaration& object, i32 addend) {
    fe.backEnd.addDataChain(object, addend);
    return kWordSize;
}

i64 init_addressOfName(FrontEnd& fe, const SymbolEntry& name, i32 addend) {
    if (!name.declaration) return fail(fe, "Cannot send of address of variable.");
    return writeCell(fe, *name.declaration, addend);
}

// Only the name of an array or function is an address; any other has a value that is not known yet.
i64 nameAsAddress(FrontEnd& fe, const ExprNode& name, i32 addend) {
    const Declaration& object = *name.declaration;
    if (!type_isArray(*object.type) && !symtab_isFunction(object.kind)) return fail(fe, "Invalid initialization.");
    return init_addressOfName(fe, *object.symbol, addend);
}

i64 init_addressOf(FrontEnd& fe, const ExprNode& address) {
    if (address.left->code != NodeCode::Identifier) return fail(fe, kInvalidInitialization);
    return init_addressOfName(fe, *address.left->declaration->symbol, 0);
}

i64 init_pointerExpr(FrontEnd& fe, ExprNode* node) {
    node = constExpr_stripTypeCasts(node);
    if (node->code == NodeCode::Identifier) return nameAsAddress(fe, *node, 0);
    if (node->code == NodeCode::AddressOf) return init_addressOf(fe, *node);
    if (node->code != NodeCode::Add) return fail(fe, "Invalid initialization.");

    const ExprNode* const base = constExpr_stripTypeCasts(node->left);
    if (base->code == NodeCode::Identifier) return nameAsAddress(fe, *base, constExpr_intValue(fe, node->right));
    const ExprNode* const other = constExpr_stripTypeCasts(node->right);
    if (other->code == NodeCode::Identifier) return nameAsAddress(fe, *other, constExpr_intValue(fe, node->left));
    diag_reportLevel2(fe, "Expected an identifier.");
    return 0;
}

i64 init_stringAddress(FrontEnd& fe, const SymbolEntry& literal, const TypeRecord& pointer) {
    if (type_scalarSize(pointer.target->code) != 1) return fail(fe, kInvalidInitialization);
    return writeCell(fe, symtab_poolStringLiteral(fe, literal), 0);
}

i64 init_nullPointer(FrontEnd& fe, const Constant& value) {
    if (!constExpr_isZero(value)) return fail(fe, "can't initialize pointer to non-zero value");
    return fillTo(fe, 0, kWordSize);
}

i64 writePointer(FrontEnd& fe, ExprNode* node, const TypeRecord& type) {
    if (node->code == NodeCode::String) return init_stringAddress(fe, *node->literal, type);
    if (constExpr_isConstant(node)) return init_nullPointer(fe, node->value);
    if (type_isPointer(node->type->code)) return init_pointerExpr(fe, node);
    diag_reportLevel2(fe, "Expected a pointer expression or NULL");
    return 0;
}

// Lists.

bool openList(FrontEnd& fe, Braces braces, std::string_view whenMissing) {
    if (fe.accept(LeftBrace)) return true;
    if (braces == Braces::Required) diag_error(fe, whenMissing);
    return false;
}

// [ ',' ] '}', when the list has all that it can take. Anything more is reported and skipped.
void closeList(FrontEnd& fe) {
    fe.accept(Comma);
    if (fe.accept(RightBrace)) return;
    diag_error(fe, kTooManyInitializers);
    for (i32 open = 1; open != 0 && !fe.at(Semicolon) && !fe.at(EndOfInput); lex_next(fe)) {
        if (fe.at(LeftBrace)) ++open;
        if (fe.at(RightBrace)) --open;
    }
}

// scalar: assignment | '{' assignment '}'
i64 init_scalar(FrontEnd& fe, TypeRecord& type) {
    const bool braced = fe.accept(LeftBrace);
    const ExprScope scope(fe.nodes);
    ExprNode* const node = expr_assign(fe);
    i64 written = type_sizeOf(fe, &type);
    if (type_isPointer(type.code)) {
        written = writePointer(fe, node, type);
    } else {
        fe.backEnd.dataValue(constExpr_convert(fe, node, &type)->value);
    }
    if (braced) closeList(fe);
    return written;
}

// A "[]" array has as many elements as its initialiser gives it.
void setElementCount(FrontEnd& fe, TypeRecord& array, i64 count) {
    if (count == 0) diag_error(fe, kBadArraySize);
    array.count = std::max(narrow<i32>(count).value_or(1), 1);
}

i64 writeString(FrontEnd& fe, TypeRecord& array) {
    const i64 written = writeBytes(fe, constExpr_stringData(fe, *fe.token.symbol, array.count));
    lex_next(fe);
    if (array.count == kUnsizedArray) setElementCount(fe, array, written);
    return fillTo(fe, written, array.count);
}

// Passes the comma before an element but the first. False if the list ends here.
bool takeElementSeparator(FrontEnd& fe) {
    if (fe.accept(Comma) || fe.at(RightBrace)) return !fe.at(RightBrace);
    diag_error(fe, "bad array initialization: '}' expected.");
    return !fe.at(Semicolon) && !fe.at(EndOfInput);
}

// array: '{' [ element { ',' element } [ ',' ] ] '}' | element { ',' element }
i64 init_array(const Initializer& init, TypeRecord& array, Braces braces) {
    FrontEnd& fe = init.fe;
    const bool braced = openList(fe, braces, "bad array initialization: '{' expected");
    const bool isUnsized = array.count == kUnsizedArray;
    const i64 room = isUnsized && !braced ? 1 : array.count;

    i64 written = 0;
    i64 count = 0;
    bool hasElement = !fe.at(RightBrace);
    for (; hasElement && count != room; ++count) {
        written += init_list(init, *array.target, Braces::Optional);
        // Without braces, the comma behind the last element belongs to the list around this one.
        hasElement = (braced || count + 1 != room) && takeElementSeparator(fe);
    }
    if (braced && (hasElement || fe.at(RightBrace))) closeList(fe);
    if (isUnsized) setElementCount(fe, array, count);
    return fillTo(fe, written, type_sizeOf(fe, &array));
}

// The values of a structure's list, which are taken one by one.
class MemberValues {
public:
    explicit MemberValues(FrontEnd& fe) : fe_(fe) {}

    // Moves to the next value. Once that has failed the list is over.
    bool advance() {
        if (ended_) return false;
        if (std::exchange(started_, true) && !fe_.accept(Comma) && !fe_.at(RightBrace)) {
            diag_error(fe_, "bad structure initialization: '}' or ',' expected");
            if (!fe_.at(Semicolon)) lex_next(fe_);
            ended_ = true;
        }
        ended_ |= fe_.at(RightBrace);
        return !ended_;
    }

private:
    FrontEnd& fe_;
    bool started_ = false;
    bool ended_ = false;
};

// Writes the run of bit fields that begins at `member`, and moves `member` beyond it. A field of width 0 takes no
// value; one without a name does.
i64 init_bitFields(FrontEnd& fe, const MemberRecord*& member, i64 offset, MemberValues& values) {
    BitFieldPacker packer(static_cast<i32>(offset));
    for (; member && type_isBitField(member->type->code); member = member->next) {
        if (member->type->count == 0 || !values.advance()) continue;
        const ExprScope scope(fe.nodes);
        packer.add(*member, static_cast<u32>(constExpr_intValue(fe, expr_assign(fe))));
    }
    return writeBytes(fe, packer.bytes());
}

// structure: '{' [ member { ',' member } [ ',' ] ] '}' | member { ',' member }
i64 init_struct(const Initializer& init, const TypeRecord& structure, Braces braces) {
    FrontEnd& fe = init.fe;
    const bool braced = openList(fe, braces, "bad structure initialization: '{' expected");
    const i32 size = type_sizeOf(fe, &structure);

    i64 written = 0;
    MemberValues values(fe);
    for (const MemberRecord* member = structure.members; member;) {
        written = fillTo(fe, written, member->offset);
        if (type_isBitField(member->type->code)) {
            written += init_bitFields(fe, member, written, values);
            continue;
        }
        if (!values.advance()) break;
        written += member->type->count == kUnsizedArray ? fail(fe, kUnknownArraySize)
                                                        : init_list(init, *member->type, Braces::Optional);
        member = member->next;
    }
    if (braced) closeList(fe);
    return fillTo(fe, written, size);
}

i64 init_list(const Initializer& init, TypeRecord& type, Braces braces) {
    FrontEnd& fe = init.fe;
    const NestingGuard guard(fe.diag);
    if (init.isExtern) diag_error(fe, "External variables cannot be initialized");

    if (fe.at(StringConst) && type_isCharArray(type)) return writeString(fe, type);
    if (type.code == TypeCode::Struct) return init_struct(init, type, braces);
    if (type_isArray(type)) return init_array(init, type, braces);
    if (type_scalarSize(type.code) != 0 || type.code == TypeCode::Double || type_isPointer(type.code)) {
        return init_scalar(fe, type);
    }
    lex_next(fe);
    return fail(fe, "invalid type for initialization");
}

}  // namespace

void init_object(FrontEnd& fe, Declaration& object, StorageClass storageClass) {
    if (object.address != kNoAddress) diag_error(fe, "Initialization not allowed");
    lex_expect(fe, Assign);

    // Other objects may have the same "[]" type through a typedef.
    if (object.type->count == kUnsizedArray) {
        object.type = type_copy(fe, *object.type);
        object.type->debugIndex = kNoDebugIndex;
    }
    fe.backEnd.dataZeros(decl_alignPadding(fe.backEnd.dataOffset(), object.type->alignment));
    symtab_defineAtDataOffset(fe, object);
    init_list({fe, storageClass == StorageClass::Extern}, *object.type, Braces::Required);
}

void BitFieldPacker::add(const MemberRecord& field, u32 value) {
    const TypeRecord& type = *field.type;
    const i64 firstBit = (i64{field.offset} - start_) * kBitsPerByte + type.bitOffset;
    if (firstBit < 0) return;  // only behind an error, which has spoilt the offsets

    const auto end = static_cast<size_t>(roundUp<i64>(firstBit + type.count, kBitsPerByte) / kBitsPerByte);
    bytes_.resize(std::max(bytes_.size(), end));
    u64 bits = u64{value & constExpr_bitMask(type.count)} << firstBit % kBitsPerByte;
    for (auto index = static_cast<size_t>(firstBit / kBitsPerByte); bits != 0; ++index, bits >>= kBitsPerByte) {
        bytes_[index] = static_cast<char>(static_cast<u8>(bytes_[index]) | static_cast<u8>(bits));
    }
}

}  // namespace qrx
