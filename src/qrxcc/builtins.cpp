#include "qrxcc/builtins.h"

#include "frontend/front_end.h"
#include "tools/tool_msg.h"

namespace qrx::cc {

namespace {

TypeRecord* baseType(FrontEnd& fe, const BuiltinRow& row) {
    switch (row.base()) {
    case BuiltinBase::Char: return &fe.types.charType;
    case BuiltinBase::Short: return &fe.types.shortType;
    case BuiltinBase::Long: return &fe.types.longType;
    case BuiltinBase::Double: return &fe.types.doubleType;
    case BuiltinBase::FunctionPointer:
        return type_new(fe, TypeCode::Pointer,
                        type_newFunction(fe, &fe.types.longType, type_newParamList(fe, ParamListKind::OldStyle)));
    case BuiltinBase::Structure: {
        // The program may have hidden the name by now.
        const Declaration* declaration = lex_symLookup(fe, row.structure).declaration;
        while (declaration->shadowed != nullptr) declaration = declaration->shadowed;
        return declaration->type;
    }
    default: return &fe.types.voidType;
    }
}

TypeRecord* parameterType(FrontEnd& fe, SignatureCode code) {
    switch (code) {
    case SignatureCode::Short: return &fe.types.shortType;
    case SignatureCode::Word: return &fe.types.longType;
    case SignatureCode::Double: return &fe.types.doubleType;
    default: return nullptr;
    }
}

// Where the argument after the one at `word` begins.
int nextArgument(const BuiltinRow& row, int word) {
    return word + (row.codeOfWord(word) == SignatureCode::Double ? 2 : 1);
}

std::string_view baseWord(BuiltinBase base) {
    switch (base) {
    case BuiltinBase::Char: return "char";
    case BuiltinBase::Short: return "short";
    case BuiltinBase::Long: return "long";
    case BuiltinBase::Void: return "void";
    case BuiltinBase::Double: return "double";
    default: return "";
    }
}

std::string argumentsText(const BuiltinRow& row) {
    if (row.number < kBuiltinGroupSize) return "variable arguments";
    int end = BuiltinRow::kMaxSignatureWords;
    while (end > 0 && row.codeOfWord(end - 1) == SignatureCode::None) --end;

    std::string text;
    for (int word = 0; word < end; word = nextArgument(row, word)) {
        if (word > 0) text += ", ";
        text += row.codeOfWord(word) == SignatureCode::Double ? "dbl" : "lng";
    }
    return text;
}

void printRow(const BuiltinRow& row, std::string_view text) {
    toolMsg_printOut("%4d%4d  %s\n", row.number / kBuiltinGroupSize, row.number % kBuiltinGroupSize, text);
}

}  // namespace

void builtin_loadTable(FrontEnd& fe) {
    for (const BuiltinRow& row : builtin_structureRows()) {
        type_declareTypedef(fe, lex_symLookup(fe, row.name), type_new(fe, TypeCode::Named));
    }
    builtin_declareRows(fe, builtin_functionRows(), DeclKind::UntypedBuiltin);
    builtin_declareRows(fe, builtin_variableRows(), DeclKind::BuiltinVariable);
}

void builtin_declareRows(FrontEnd& fe, std::span<const BuiltinRow> rows, DeclKind kind) {
    for (const BuiltinRow& row : rows) {
        SymbolEntry& name = lex_symLookup(fe, row.name);
        if (std::exchange(name.declaration, nullptr) != nullptr) {
            toolMsg_printOut("warning:duplicate builtin definition for '%s'\n", row.name);
        }
        TypeRecord* type = kind == DeclKind::BuiltinVariable ? builtin_rowType(fe, row, kind) : &fe.types.functionType;
        Declaration& builtin = symtab_newDeclaration(fe, kind, name, type);
        builtin.file = "built-in definition";
        builtin.line = 0;
        builtin.address = static_cast<i32>(row.number);
        builtin.storage = Storage::Builtin;
        builtin.isExternal = true;
        builtin.isDefined = true;
        builtin.builtinArgumentWords = row.argumentWords;
    }
}

TypeRecord* builtin_rowType(FrontEnd& fe, const BuiltinRow& row, DeclKind kind) {
    TypeRecord* type = baseType(fe, row);
    for (int level = 0; level < row.pointerLevels(); ++level) type = type_new(fe, TypeCode::Pointer, type);
    const bool isArray = kind == DeclKind::BuiltinVariable && row.argumentWords != 0;
    return isArray ? type_new(fe, TypeCode::Pointer, type, row.argumentWords) : type;
}

TypeRecord* builtin_defaultType(FrontEnd& fe, const BuiltinRow& row) {
    ParamList* params = type_newParamList(fe, ParamListKind::BuiltinSignature);
    if (row.argumentWords == kVariableArguments) params->first = type_newParam(fe, nullptr, nullptr);

    ParamEntry** link = &params->first;
    for (int word = 0; word < row.argumentWords; word = nextArgument(row, word)) {
        *link = type_newParam(fe, nullptr, parameterType(fe, row.codeOfWord(word)));
        link = &(*link)->next;
    }
    return type_newFunction(fe, builtin_rowType(fe, row, DeclKind::BuiltinFunction), params);
}

BuiltinResult builtin_result(const BuiltinRow& row) {
    switch (row.base()) {
    case BuiltinBase::Char: return {TypeCode::Char, row.pointerLevels()};
    case BuiltinBase::Short: return {TypeCode::Short, row.pointerLevels()};
    case BuiltinBase::Long: return {TypeCode::Long, row.pointerLevels()};
    case BuiltinBase::Void: return {TypeCode::Void, row.pointerLevels()};
    case BuiltinBase::Double: return {TypeCode::Double, row.pointerLevels()};
    default: return {TypeCode::None, row.pointerLevels()};
    }
}

std::string builtin_functionText(const BuiltinRow& row) {
    const std::string stars(static_cast<size_t>(row.pointerLevels()), '*');
    return text_format("%s %s%s (%s)", baseWord(row.base()), stars, row.name, argumentsText(row));
}

std::string builtin_variableText(const BuiltinRow& row) {
    const std::string_view base = row.base() == BuiltinBase::Structure ? row.structure : baseWord(row.base());
    return text_format("%s %s%s%s", base, row.pointerLevels() > 0 ? "*" : "", row.name,
                       row.argumentWords != 0 ? text_format(" [%d]", row.argumentWords) : "");
}

void builtin_printTable() {
    for (const BuiltinRow& row : builtin_functionRows()) printRow(row, builtin_functionText(row));
    for (const BuiltinRow& row : builtin_variableRows()) printRow(row, builtin_variableText(row));
}

}  // namespace qrx::cc
