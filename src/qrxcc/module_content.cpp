/*
 * Gathers the parts of a module in memory while the unit is compiled. Bytes for code and data pass
 * a size check before they are appended. Declarations enter the symbol list once, guarded by their
 * isListed flag; string literals wait in a queue and get an address only when they are placed.
 */
#include "qrxcc/module_content.h"

#include "frontend/diagnostics.h"
#include "tools/numbers.h"

namespace qrx::cc {

namespace {

// A line of source can ask for gigabytes of either code or data, and the module is put together in memory.
constexpr size_t kMaxSegmentSize = size_t{128} << 20;

void requireRoom(const ByteBuffer& segment, size_t count) {
    // Subtracting from the limit avoids a sum that could overflow for a huge count. With 100 MiB
    // held, 28 MiB more is accepted and one byte beyond that is fatal.
    if (count > kMaxSegmentSize - segment.size()) tool_fatalAtLine("The module is too large.");
}

bool hasStaticAddress(DeclKind kind) {
    return symtab_isFunction(kind) || kind == DeclKind::BuiltinVariable || kind == DeclKind::Variable ||
           kind == DeclKind::StaticLocal || kind == DeclKind::StringLiteral;
}

}  // namespace

u32 objWrite_symbolFlags(const Declaration& declaration) {
    const auto bit = [](bool isSet, u32 mask) { return isSet ? mask : 0; };
    return underlying(declaration.storage) | bit(declaration.isExternal, kSymbolGlobal) |
           bit(declaration.isStatic, kSymbolStatic) | bit(declaration.isDefined, kSymbolDefined) |
           bit(declaration.isCommand, kSymbolCommand) | bit(declaration.isUsed, kSymbolUsed);
}

void objWrite_putCode(ModuleContent& module, ByteView function) {
    requireRoom(module.code, function.size());
    module.code.appendBytes(function);
}

void objWrite_listSymbol(ModuleContent& module, Declaration& declaration) {
    if (!std::exchange(declaration.isListed, true)) module.symbols.push_back(&declaration);
}

void objWrite_queueStringLiteral(ModuleContent& module, Declaration& literal) {
    if (!std::exchange(literal.isListed, true)) module.literals.push_back(&literal);
}

void objWrite_placeStringLiterals(ModuleContent& module) {
    for (; !module.literals.empty(); module.literals.pop_back()) {
        Declaration& literal = *module.literals.back();
        literal.storage = Storage::InitializedData;
        // The address must be taken before the bytes are appended: "abc" placed at offset 10 gets
        // address 10 and moves the end to 14, with its closing zero.
        literal.address = codegen_dataOffset(module);
        codegen_dataBytes(module, bytesOfText(symtab_pooledBytes(literal)));
        codegen_dataZeros(module, 1);
        // Queueing has already set isListed, so objWrite_listSymbol would pass the literal over;
        // it is added directly.
        module.symbols.push_back(&literal);
    }
}

void codegen_dataBytes(ModuleContent& module, ByteView bytes) {
    requireRoom(module.data, bytes.size());
    module.data.appendBytes(bytes);
}

void codegen_dataZeros(ModuleContent& module, size_t count) {
    requireRoom(module.data, count);
    module.data.appendZeros(count);
}

void codegen_dataValue(ModuleContent& module, const Constant& value) {
    if (value.type == TypeCode::Double) {
        codegen_dataBytes(module, bytesOf(ul64(std::bit_cast<u64>(value.real))));
    } else {
        // Shorter types take the leading bytes, which relies on il32 putting the low byte first.
        codegen_dataBytes(module, bytesOf(il32(value.integer)).first(static_cast<size_t>(type_scalarSize(value.type))));
    }
}

void addDataChain(FrontEnd& fe, ModuleContent& module, Declaration& object, i32 addend) {
    if (!hasStaticAddress(object.kind)) {
        diag_error(fe, "invalid data for initialization");
        return;
    }
    objWrite_listSymbol(module, object);
    object.isUsed = true;

    // Entries for one object form a list linked by byte offsets: the object holds its newest
    // entry's offset, and each entry holds the one before. The data size is read before the cell
    // is appended, so it is the cell's own offset.
    const auto entryOffset = static_cast<i32>(bytesOfAll(module.dataChains).size());
    module.dataChains.push_back({static_cast<u32>(module.data.size()), std::exchange(object.dataChain, entryOffset)});
    codegen_dataBytes(module, bytesOf(il32(addend)));
}

}  // namespace qrx::cc
