/*
 * Parses the initialiser of one resource by recursive descent over its type and writes the bytes
 * at once, without building a tree. The methods share the output position, a flag for a comma that
 * is still due, and a flag that ends the whole parse. Each list asks `seekInitializer` for its
 * next value, which lets aggregates with and without braces draw on the same run of tokens. Counts
 * that are known only at the end are written over a reserved word, and the ascending check is told
 * of each boundary on the way.
 */
#include "rsctools/qrxrc/initializers.h"

#include "frontend/constants.h"
#include "frontend/expressions.h"
#include "frontend/front_end.h"
#include "frontend/initializers.h"
#include "frontend/literals.h"
#include "frontend/structures.h"
#include "rsctools/qrxrc/values.h"
#include "tools/text_format.h"

namespace qrx::rc {

namespace {

constexpr std::string_view kTooMany = "too many initializers";
constexpr std::string_view kStructBraceExpected = "bad structure initialization: '{' expected";

enum class Braces { Required, Optional };
enum class Aggregate { Struct, Array };

bool isNumber(const TypeRecord& type) { return type_scalarSize(type.code) != 0 || type.code == TypeCode::Double; }

// How far the data of one structure has come.
struct StructProgress {
    // The file position from which the members' declared offsets count.
    i64 start = 0;
    bool offsetsHold = true;  // no member of variable size has been met
    bool complete = true;     // no initialiser has been left out
};

// A structure or array without braces of its own takes its initialisers from the list around it, and leaves the comma
// after its last one to that list.
class InitializerParser {
public:
    InitializerParser(FrontEnd& fe, ResourceOutput& output, std::optional<AscendingRule> rule)
        : fe_(fe), output_(output), origin_(output.position()), ascending_(rule) {}

    // False only if the parse was given up. Errors that are merely reported, such as a broken
    // ascending rule, leave the answer true.
    bool parse(const TypeRecord& type) {
        parseObject(type, Braces::Required);
        return !abandoned_;
    }

private:
    void parseObject(const TypeRecord& type, Braces braces);
    void resDef_writeString(const TypeRecord& array);
    void parseScalar(const TypeRecord& type);
    void parseArray(const TypeRecord& array, Braces braces);
    i32 parseElements(const TypeRecord& array, bool braced);
    void parseStruct(const TypeRecord& structure, Braces braces);
    void parseMember(const MemberRecord& member, StructProgress& progress);
    const MemberRecord* parseBitFields(const MemberRecord& first, StructProgress& progress);
    u32 parseBitField(const MemberRecord& field, StructProgress& progress);

    bool openList(Braces braces, std::string_view complaint);
    bool seekInitializer(Aggregate within);
    void closeList(Aggregate aggregate);
    void endExpression();
    void reportIncomplete();
    void abandon(std::string_view complaint);

    void align(const TypeRecord& type);
    void place(const MemberRecord& member, const StructProgress& progress);
    void resDef_writeValue(const Constant& value, const TypeRecord& type);
    i64 reserveCount();
    void writeCount(i64 offset, size_t count);

    FrontEnd& fe_;
    ResourceOutput& output_;
    const i64 origin_;  // alignments count from the start of the resource
    AscendingCheck ascending_;
    // Set behind each value and each closed list; the next search for an initialiser clears it and
    // asks for the comma.
    bool commaDue_ = false;
    // Once set it stays set: no further initialiser is found, so the loops over elements and
    // members run out.
    bool abandoned_ = false;
};

// initialiser: string | constant | '{' [ initialiser { ',' initialiser } [ ',' ] ] '}'
void InitializerParser::parseObject(const TypeRecord& type, Braces braces) {
    if (isNumber(type)) return parseScalar(type);
    if (fe_.at(TokenCode::StringConst) && type_isCharArray(type)) return resDef_writeString(type);
    if (type_isArray(type)) return parseArray(type, braces);
    if (type.code == TypeCode::Struct) return parseStruct(type, braces);
    abandon("invalid type for initialization");
}

// An unsized array gets a count word before its text. In a sized one, say `char[8]`, whatever the
// text leaves free is padded up to 8 bytes.
void InitializerParser::resDef_writeString(const TypeRecord& array) {
    const std::string text = constExpr_stringData(fe_, *fe_.token.symbol, array.count);
    if (array.count == kUnsizedArray) writeCount(reserveCount(), text.size());
    const i64 start = output_.position();
    output_.append(bytesOfText(text));
    output_.padTo(start + array.count);
    lex_next(fe_);
    commaDue_ = true;
}

void InitializerParser::parseScalar(const TypeRecord& type) {
    const bool braced = fe_.accept(TokenCode::LeftBrace);
    const ExprScope scope(fe_.nodes);
    // Reading stops at a conditional expression, so a comma behind it ends the value instead of
    // acting as an operator.
    const ExprNode* node = constExpr_require(fe_, expr_conditional(fe_));
    resDef_writeValue(constExpr_cast(node->value, type.code), type);
    if (braced) lex_expect(fe_, TokenCode::RightBrace);
    endExpression();
}

void InitializerParser::parseArray(const TypeRecord& array, Braces braces) {
    const bool braced = openList(braces, "bad array initialization: '{' expected");
    if (array.count == kUnsizedArray) {
        // A conversion aligns for a run of numbers even if it is empty, but for structures and rows only at each one.
        const i64 countOffset = reserveCount();
        if (isNumber(*array.target)) align(*array.target);
        writeCount(countOffset, static_cast<size_t>(parseElements(array, braced)));
    } else {
        const i64 start = output_.position();
        // Missing elements of fixed size can be made up by padding: four two-byte elements
        // starting at 20, of which two are given, are filled from 24 to 28. If the elements vary
        // in size there is no telling how much is missing, so that is reported.
        if (parseElements(array, braced) < array.count && type_hasVariableSize(array)) reportIncomplete();
        output_.padTo(start + type_sizeOf(fe_, &array));
    }
    if (braced) closeList(Aggregate::Array);
}

// Answers how many there were. Without braces a "[]" array has one.
i32 InitializerParser::parseElements(const TypeRecord& array, bool braced) {
    const i32 limit = array.count == kUnsizedArray && !braced ? 1 : array.count;
    const bool alignsEach = type_hasVariableSize(array) && !isNumber(*array.target);
    i32 count = 0;
    // The count is tested before the search, so a full array leaves the next comma alone. With
    // `{1, 2, 3}` for a `short a[2]` and a `short b`, `a` stops after 2 and the search for `b`
    // takes the comma. An unsized array with braces relies on the count never meeting
    // `kUnsizedArray`, and ends at the right brace.
    for (; count != limit && seekInitializer(Aggregate::Array); ++count) {
        if (alignsEach) align(*array.target);
        parseObject(*array.target, Braces::Optional);
        ascending_.endElement();
    }
    ascending_.endArray();
    return count;
}

// The search that led to a structure without braces has cleared the due comma, so if none is due
// after the members, no initialiser was taken. An incomplete type gives up at once but still runs
// to the end, which keeps the begin and end calls of the ascending check in pairs.
void InitializerParser::parseStruct(const TypeRecord& structure, Braces braces) {
    if (!type_requireComplete(fe_, structure)) abandoned_ = true;
    const bool braced = openList(braces, kStructBraceExpected);
    StructProgress progress{.start = output_.position()};
    ascending_.beginStruct();
    for (const MemberRecord* member = structure.members; member && !abandoned_;) {
        if (type_isBitField(member->type->code)) {
            member = parseBitFields(*member, progress);
        } else {
            parseMember(*member, progress);
            member = member->next;
        }
    }
    ascending_.endStruct();

    // With nothing but constant members, only its braces can show where a structure stands in a list.
    if (!braced && !commaDue_ && progress.complete) abandon(kStructBraceExpected);
    if (braced) closeList(Aggregate::Struct);
    // Padding to the full size fills in both omitted members and the gap at the end.
    if (!structure.variableSize) return output_.padTo(progress.start + structure.size);
    if (!progress.complete) reportIncomplete();
    // Counts from the structure's own start, not the resource's: with alignment 4, one that starts
    // at 10 and ends at 17 is padded to 18.
    output_.align(structure.alignment, progress.start);
}

void InitializerParser::parseMember(const MemberRecord& member, StructProgress& progress) {
    // Cleared before the member is placed, so the first member of variable size is itself placed
    // by alignment.
    if (type_hasVariableSize(*member.type)) progress.offsetsHold = false;
    // A constant member uses up neither an initialiser nor a comma. Its value is written once and
    // the rest padded: a constant for a `short[4]` is followed by six bytes of padding.
    if (member.constant) {
        place(member, progress);
        const i64 start = output_.position();
        resDef_writeValue(*member.constant, type_innermostElement(*member.type));
        output_.padTo(start + type_sizeOf(fe_, member.type));
    } else if (seekInitializer(Aggregate::Struct)) {
        // Placed only after an initialiser was found, so an omitted member causes no padding of
        // its own.
        place(member, progress);
        parseObject(*member.type, Braces::Optional);
    } else {
        progress.complete = false;
    }
    ascending_.endMember();
}

// Takes the run of fields with the unit of `first`, and answers the member behind it.
const MemberRecord* InitializerParser::parseBitFields(const MemberRecord& first, StructProgress& progress) {
    place(first, progress);
    const i64 start = output_.position();
    i64 lastUnit = start;
    BitFieldPacker packer(first.offset);
    const MemberRecord* field = &first;
    for (; field && field->type->code == first.type->code; field = field->next) {
        packer.add(*field, parseBitField(*field, progress));
        lastUnit = start + field->offset - first.offset;
        ascending_.endMember();
    }
    output_.append(bytesOfText(packer.bytes()));
    output_.padTo(lastUnit);  // where a closing field of width 0 stands
    return field;
}

// Constant fields and fields of width 0 must be dealt with before the search, since they have no
// initialiser and the search would swallow a comma meant for the next field. An omitted field
// counts as 0.
u32 InitializerParser::parseBitField(const MemberRecord& field, StructProgress& progress) {
    if (field.constant) return static_cast<u32>(field.constant->integer);
    if (field.type->count == 0) return 0;
    if (!seekInitializer(Aggregate::Struct)) {
        progress.complete = false;
        return 0;
    }
    const i32 value = expr_integerConstant(fe_);
    endExpression();
    return static_cast<u32>(value);
}

// Tells whether the list has braces of its own.
bool InitializerParser::openList(Braces braces, std::string_view complaint) {
    if (fe_.accept(TokenCode::LeftBrace)) return true;
    if (braces == Braces::Required) abandon(complaint);
    return false;
}

// Moves on to the next initialiser of the innermost braces, and tells whether there is one.
bool InitializerParser::seekInitializer(Aggregate within) {
    if (abandoned_ || fe_.at(TokenCode::RightBrace)) return false;
    // Clears the flag whatever follows, so a second call does not ask for the same comma again. In
    // `{1, 2,}` the comma is taken and the brace behind it ends the list.
    if (!std::exchange(commaDue_, false)) return true;
    if (fe_.accept(TokenCode::Comma)) return !fe_.at(TokenCode::RightBrace);

    if (within == Aggregate::Struct) {
        abandon("bad structure initialization: '}' or ',' expected");
    } else {
        // An array carries on as if the comma were there: in `{1 2}` the 2 becomes the next
        // element after the message. Only a semicolon or the end of the input stops it, as no more
        // values can come.
        diag_error(fe_, "bad array initialization: '}' expected.");
        abandoned_ = fe_.at(TokenCode::Semicolon) || fe_.at(TokenCode::EndOfInput);
    }
    return !abandoned_;
}

// Without an abandoned parse, the search fails only at a right brace, so the token skipped here is
// the one that closes the list. The list then counts as a single value of the list around it.
void InitializerParser::closeList(Aggregate aggregate) {
    if (seekInitializer(aggregate)) abandon(kTooMany);
    if (!abandoned_) lex_next(fe_);
    commaDue_ = true;
}

// After an error at syntax level the tokens that follow are not read as initialisers.
void InitializerParser::endExpression() {
    commaDue_ = true;
    if (fe_.diag.level == SuppressionLevel::Syntax) abandoned_ = true;
}

// Silent once the parse is given up, since values are then missing because of the earlier error.
void InitializerParser::reportIncomplete() {
    if (!abandoned_) diag_reportLevel2(fe_, "Variable sized resources must be completely initialized.");
}

// Only the first complaint is printed.
void InitializerParser::abandon(std::string_view complaint) {
    if (!std::exchange(abandoned_, true)) diag_error(fe_, complaint);
}

// An array of variable size begins with a count word or with an element, and either is aligned when it is written.
void InitializerParser::align(const TypeRecord& type) {
    if (!type_isArray(type) || !type_hasVariableSize(type)) output_.align(decl_typeAlignment(fe_, &type), origin_);
}

// Declared offsets are exact until a member of variable size turns up: start 40 and offset 6 give
// 46. Behind it the place depends on the data written, and only the alignment is left to go by.
void InitializerParser::place(const MemberRecord& member, const StructProgress& progress) {
    if (progress.offsetsHold) return output_.padTo(progress.start + member.offset);
    align(*member.type);
}

void InitializerParser::resDef_writeValue(const Constant& value, const TypeRecord& type) {
    output_.append(resDef_encodeValue(value, type.byteOrder).bytes());
    // The check sees values as long integers, so 1.2 and 1.9 compare as equal. Constant members
    // are checked too, but bit fields do not come through here. A value out of order is written
    // all the same and only reported.
    if (ascending_.applies() && !ascending_.admit(constExpr_cast(value, TypeCode::Long).integer)) {
        diag_reportLevel2(fe_, text_format("Field number %d must be in ascending order", ascending_.position()));
    }
}

// Answers the offset of the count word.
i64 InitializerParser::reserveCount() {
    align(fe_.types.unsignedLongType);
    const i64 offset = output_.position();
    output_.padTo(offset + kWordSize);
    return offset;
}

void InitializerParser::writeCount(i64 offset, size_t count) {
    const Constant value{TypeCode::UnsignedLong, static_cast<i32>(count)};
    output_.overwrite(offset, resDef_encodeValue(value, fe_.types.unsignedLongType.byteOrder).bytes());
}

}  // namespace

// Each call starts a new parser at the current output position, from which the alignments count,
// so the output must already stand at the start of the resource. Bytes written before the parse
// was given up stay in the output.
bool init_list(FrontEnd& fe, ResourceOutput& output, const TypeRecord& type, std::optional<AscendingRule> ascending) {
    return InitializerParser(fe, output, ascending).parse(type);
}

}  // namespace qrx::rc
