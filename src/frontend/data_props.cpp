#include "frontend/data_props.h"

#include <algorithm>
#include <limits>

#include "frontend/front_end.h"
#include "tools/str_util.h"

namespace qrx {

namespace {

using enum TypeCode;

constexpr i32 kNaturalDoubleAlign = 8;

void setAlignment(std::initializer_list<TypeRecord*> types, i32 alignment) {
    for (TypeRecord* type : types) type->alignment = static_cast<u8>(alignment);
}

void setByteOrder(std::initializer_list<TypeRecord*> types, i32 order) {
    for (TypeRecord* type : types) type->byteOrder = order;
}

// The pragmas. Each changes the current properties, which are applied afterwards.

// argument: [ 'short' | 'long' | 'double' ]
template <ShortOrder shortOrder, LongOrder longOrder, DoubleFormat doubleFormat>
void selectByteOrders(FrontEnd& fe, std::string_view argument) {
    DataProps& props = fe.dataProps.current;
    // Without an argument all three orders change; with one, only the order it names. Any other
    // word changes nothing and is not reported.
    if (argument.empty() || argument == "short") props.shortByteOrder = shortOrder;
    if (argument.empty() || argument == "long") props.longByteOrder = longOrder;
    if (argument.empty() || argument == "double") props.doubleFormat = doubleFormat;
}

void middleEndian(FrontEnd& fe, std::string_view /*argument*/) { fe.dataProps.current.longByteOrder = ATTR_L_ME; }
void vaxdDoubles(FrontEnd& fe, std::string_view /*argument*/) { fe.dataProps.current.doubleFormat = ATTR_D_VD; }

// The property to set is a template argument, so one body serves all the alignment rows of the
// table.
template <il32 DataProps::*field>
void align(FrontEnd& fe, std::string_view argument) {
    // An argument without a number, and any number below 1, count as 1.
    const i32 alignment = std::max(strUtil_leadingInteger(argument).value_or(0), 1);
    if (alignment > std::numeric_limits<u8>::max()) return diag_error(fe, "alignment is too large");
    fe.dataProps.current.*field = alignment;
}

void push(FrontEnd& fe, std::string_view /*argument*/) {
    // There is a single slot. A second push keeps the properties saved by the first.
    if (fe.dataProps.pushed) return diag_warning(fe, "Data properties cannot be pushed again");
    fe.dataProps.pushed = fe.dataProps.current;
}

void pop(FrontEnd& fe, std::string_view /*argument*/) {
    if (!fe.dataProps.pushed) return diag_warning(fe, "There are no pushed properties to be popped");
    fe.dataProps.current = *fe.dataProps.pushed;
    // Emptying the slot allows the next push, and makes a second pop in a row give a warning.
    fe.dataProps.pushed.reset();
}

struct PropsPragma {
    std::string_view name;
    void (*run)(FrontEnd& fe, std::string_view argument);
};

// The order of the rows matters, as a word may be just the beginning of a name and the first match
// wins: "l" selects littleEndian, not longAlign.
constexpr PropsPragma kPropsPragmas[] = {
    {"littleEndian", selectByteOrders<ATTR_S_LE, ATTR_L_LE, ATTR_D_LE>},
    {"middleEndian", middleEndian},
    {"bigEndian", selectByteOrders<ATTR_S_BE, ATTR_L_BE, ATTR_D_BE>},
    {"vaxdDoubles", vaxdDoubles},
    {"charAlign", align<&DataProps::charAlign>},
    {"shortAlign", align<&DataProps::shortAlign>},
    {"longAlign", align<&DataProps::longAlign>},
    {"intAlign", align<&DataProps::intAlign>},
    {"floatAlign", align<&DataProps::floatAlign>},
    {"doubleAlign", align<&DataProps::doubleAlign>},
    {"pushDataProps", push},
    {"popDataProps", pop},
};

}  // namespace

void dataProps_applyAlignments(BuiltinTypes& types, const DataProps& props) {
    setAlignment({&types.charType, &types.unsignedCharType}, props.charAlign);
    setAlignment({&types.shortType, &types.unsignedShortType}, props.shortAlign);
    // void and functions follow long. No record takes intAlign; it is used through
    // dataProps_alignFor.
    setAlignment({&types.longType, &types.unsignedLongType, &types.voidType, &types.functionType}, props.longAlign);
    setAlignment({&types.floatType}, props.floatAlign);
    setAlignment({&types.doubleType}, props.doubleAlign);
}

void dataProps_applyByteOrders(BuiltinTypes& types, const DataProps& props) {
    setByteOrder({&types.shortType, &types.unsignedShortType}, props.shortByteOrder.get());
    setByteOrder({&types.longType, &types.unsignedLongType, &types.voidType, &types.functionType},
                 dataProps_longByteOrder(props));
    setByteOrder({&types.floatType, &types.doubleType}, props.doubleFormat.get());
}

DataProps dataProps_save(const FrontEnd& fe) { return fe.dataProps.current; }

// The properties and the type records must change together. Assigning to `current` alone would
// leave the records with the old alignments and byte orders.
void dataProps_restore(FrontEnd& fe, const DataProps& props) {
    fe.dataProps.current = props;
    dataProps_applyAlignments(fe.types, props);
    dataProps_applyByteOrders(fe.types, props);
}

void dataProps_loadPlatform(FrontEnd& fe, const DataFormatDescriptor& format) { dataProps_restore(fe, format.props); }

i32 dataProps_alignFor(const DataProps& props, TypeCode code) {
    switch (code) {
    case Short:
    case UnsignedShort: return props.shortAlign;
    case Int: return props.intAlign;
    case Long:
    case UnsignedLong:
    case Pointer: return props.longAlign;
    case Float: return props.floatAlign;
    case Double: return props.doubleAlign;
    // Chars end up here, and so does any code not listed, such as Struct.
    default: return props.charAlign;
    }
}

i32 dataProps_byteOrderFor(const DataProps& props, TypeCode code) {
    switch (code) {
    case Short:
    case UnsignedShort: return props.shortByteOrder.get();
    case Int:
    case Long:
    case UnsignedLong:
    case Pointer: return dataProps_longByteOrder(props);
    case Float:
    case Double: return props.doubleFormat.get();
    default: return 0;
    }
}

i32 dataProps_longByteOrder(const DataProps& props) { return props.longByteOrder.get(); }

i32 dataProps_naturalAlign(const TypeRecord& type) {
    // An array is aligned like its element, whatever its length, and a structure like its most
    // demanding member.
    if (type_isArray(type)) return dataProps_naturalAlign(*type.target);
    if (type.code == Struct) return dataProps_membersAlign(type.members);
    if (type.code == Double) return kNaturalDoubleAlign;
    const i32 size = type_scalarSize(type.code == BitField16 ? UnsignedShort : type.code);
    return size != 0 ? size : kWordSize;
}

i32 dataProps_membersAlign(const MemberRecord* members) {
    // An empty member list gives the word size. Otherwise the search starts from 1: a char and a
    // double give 8.
    i32 largest = members ? 1 : kWordSize;
    for (; members; members = members->next) largest = std::max(largest, dataProps_naturalAlign(*members->type));
    return largest;
}

i32 dataProps_typeAlign(const TypeRecord* type) {
    if (!type) return kWordSize;
    // An override of 0 means that there is none. It is honoured only for the type asked about, not
    // for its elements or members.
    return type->alignmentOverride != 0 ? type->alignmentOverride : dataProps_naturalAlign(*type);
}

bool dataProps_runPragma(FrontEnd& fe, std::string_view word, std::string_view argument) {
    const PropsPragma* const row = pragma_searchTable<PropsPragma>(kPropsPragmas, word);
    if (!row) return false;
    row->run(fe, strUtil_trim(argument));
    dataProps_restore(fe, dataProps_save(fe));
    return true;
}

}  // namespace qrx
