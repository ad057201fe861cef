/*
 * Turns the finished content of a compiled unit into the bytes of an object module and hands them
 * to the output file. Building runs in a fixed order: string literals get their places, then the
 * symbol records are made, which also places the uninitialised variables, and then the header is
 * computed from the totals these steps left. The sections are appended one after the other to a
 * single buffer, and the header records where each one lies. Errors in the unit are collected in
 * the diagnostics, while failures of the output file end the program.
 */
#include "qrxcc/module_writer.h"

#include "frontend/front_end.h"
#include "frontend/structures.h"
#include "qrxcc/object_dialect.h"
#include "tools/numbers.h"
#include "tools/tool_msg.h"

namespace qrx::cc {

namespace {

// What the interpreter needs besides the arguments and the frame of a function.
constexpr u32 kStackReserve = 200;

// Gathered in one pass over the declarations. mainOffset stays kNoOffset unless a function named
// main has a body in this unit.
struct SymbolTable {
    std::vector<ObjectSymbol> records;
    ByteBuffer names;
    i64 uninitialisedSize = 0;
    i32 mainOffset = kNoOffset;
};

bool isDataObject(DeclKind kind) {
    return kind == DeclKind::Variable || kind == DeclKind::StaticLocal || kind == DeclKind::StringLiteral;
}

// Addresses count from the start of the uninitialised part. With a running size of 5 and an
// alignment of 4, three bytes of padding put the object at 8, and a size of 4 then moves the total
// to 12.
void placeUninitialised(SymbolTable& table, Declaration& object, i32 size, u8 alignment) {
    table.uninitialisedSize += decl_alignPadding(table.uninitialisedSize, alignment);
    object.address = static_cast<i32>(table.uninitialisedSize);  // the total is checked at the end
    table.uninitialisedSize += size;
}

void checkFunction(FrontEnd& fe, SymbolTable& table, const Declaration& function) {
    if (function.isDefined && function.symbol->name == "main") table.mainOffset = function.address;
    if (!function.isDefined && function.isStatic) {
        toolMsg_printOut("%s: static function used but not defined.\n", function.symbol->name);
        // The message does not go through diag_error, so the flag is set by hand.
        // objWrite_buildModule tests it before it lays anything out.
        fe.diag.failed = true;
    }
}

void addSymbol(FrontEnd& fe, SymbolTable& table, Declaration& declaration) {
    const u8 alignment = decl_typeAlignment(fe, declaration.type);
    const i32 size = isDataObject(declaration.kind) ? type_sizeOf(fe, declaration.type) : 0;
    if (declaration.kind == DeclKind::Function) checkFunction(fe, table, declaration);
    // Has to come before the record is built, because the record copies the address that is set
    // here.
    if (isDataObject(declaration.kind) && declaration.isDefined && declaration.storage == Storage::UninitializedData) {
        placeUninitialised(table, declaration, size, alignment);
    }
    table.records.push_back({.nameOffset = static_cast<u32>(table.names.appendText(declaration.symbol->name)),
                             .flags = objWrite_symbolFlags(declaration),
                             .codeChain = declaration.codeChain,
                             .dataChain = declaration.dataChain,
                             .value = declaration.address,
                             .size = static_cast<u32>(size),
                             .alignment = alignment});
}

// A record for each listed declaration that is defined or used, the newest first.
SymbolTable objWrite_writeSymbols(FrontEnd& fe, const ModuleContent& module) {
    SymbolTable table;
    table.records.reserve(module.symbols.size());
    for (auto next = module.symbols.rbegin(); next != module.symbols.rend(); ++next) {
        Declaration& declaration = **next;
        if (declaration.isDefined || declaration.isUsed) addSymbol(fe, table, declaration);
    }
    return table;
}

ObjectModuleHeader headerOf(FrontEnd& fe, const ModuleContent& module, const SymbolTable& symbols) {
    // The sum has 64 bits because uninitialisedSize has them, so a total beyond i32 shows as an
    // empty optional instead of wrapping. This also covers the casts in placeUninitialised, since
    // no address there lies above the total.
    const std::optional<i32> dataSize = narrow<i32>(codegen_dataOffset(module) + symbols.uninitialisedSize);
    if (!dataSize) diag_error(fe, "The module's variables take too much room.");
    const PragmaVersion version = fe.pragmas.version.value_or(PragmaVersion());
    return {.resourceId = fe.pragmas.resourceId,
            .flags = kModuleHeaderComplete,
            .version = {version.first, version.second, version.third},
            .totalDataSize = static_cast<u32>(dataSize.value_or(0)),
            .stackNeed = module.stackNeed + kStackReserve,
            .mainOffset = symbols.mainOffset};
}

}  // namespace

void objWrite_openOutput(FrontEnd& fe, std::string_view path) {
    if (const SystemError error = frontEnd_openOutput(fe, path)) {
        toolMsg_giveUp("%s: can't create\n%s\n", path, error.text());
    }
}

ByteBuffer objWrite_buildModule(FrontEnd& fe, ModuleContent& module, const DebugInfo& debug) {
    objWrite_placeStringLiterals(module);
    const SymbolTable symbols = objWrite_writeSymbols(fe, module);
    ObjectModuleHeader header = headerOf(fe, module, symbols);

    ByteBuffer file;
    if (fe.diag.failed) return file;
    // Holds the room at the front, so that the sections start behind it. The extents are known
    // only after the appends below, and the put at offset 0 then writes the header again with them
    // filled in.
    file.append(header);
    header.code = extent_append(file, module.code.view());
    header.data = extent_append(file, module.data.view());
    header.symbols = extent_append(file, bytesOfAll(symbols.records));
    header.names = extent_append(file, symbols.names.view());
    header.commands = extent_append(file, bytesOfAll(module.commands));
    header.dataChains = extent_append(file, bytesOfAll(module.dataChains));
    header.oqrxInfo = objDialect_writeModuleRecord(fe, file);
    header.debugArea = debugInfo_write(fe, debug, file);
    file.put(0, header);
    // The limit counts the whole file, header and debug area included, so it can be tested only
    // after the last append.
    if (file.size() > kMaxObjectFileSize) diag_error(fe, "The module is too large.");
    return file;
}

void objWrite_commit(FrontEnd& fe, ByteView file) {
    if (const SystemError error = fe.output.file().write(file).error) {
        tool_fatalAtLine(error.number == ENOSPC ? "disk full" : "write error");
    }
    // Reached only after a complete write, because tool_fatalAtLine does not return.
    if (fe.output.commit()) tool_fatalAtLine("Error writing to output file.");
}

}  // namespace qrx::cc
