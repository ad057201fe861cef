#include "rsc/definitions.h"

#include "rsc/library.h"

namespace qrx {

namespace {

struct FoundDefinition {
    RscFileHandle handle;
    RscBlock resource;
};

Result<FoundDefinition> readDefinition(RscFileHandle handle, u32 type) {
    const std::optional<RscFound> found = rsc_findEntry(handle, {kDataDefType, static_cast<i32>(type)});
    if (!found) return QRXERR_DATADEFNOTFOUND;
    Result<RscBlock> resource = rsc_readResource(found->handle, kDataDefType, found->entry);
    if (!resource) return resource.status();
    return FoundDefinition{found->handle, std::move(*resource)};
}

Result<RscConversion> compileFor(RscFileHandle handle, u32 type) {
    if (type == kDataDefType) return std::make_shared<const ConversionProgram>(dataDef_builtinProgram());
    const Result<DataDef> definition = rsc_definitionOf(handle, type);
    if (!definition) return definition.status();
    Result<ConversionProgram> program = dataDef_compile(*definition);
    if (!program) return program.status();
    return std::make_shared<const ConversionProgram>(std::move(*program));
}

Result<size_t> runFor(const ConversionContext& context, const ConversionProgram* program, u32 type) {
    if (program) return dataDef_run(context, *program);
    const Result<ConversionProgram> loaded = dataDef_loadDefinitionAny(type);
    if (!loaded) return loaded.status();
    return dataDef_run(context, *loaded);
}

}  // namespace

bool rsc_needsConversion(RscFileHandle handle, u32 type) {
    const RscFileRecord* file = rsc_fileOf(handle);
    return file && (type == kDataDefType || file->foreign);
}

Result<DataDef> rsc_definitionOf(RscFileHandle handle, u32 type) {
    const RscFileRecord* file = rsc_fileOf(handle);
    if (!file) return QRXERR_BADHANDLE;
    if (type == kAliasListType) return dataDef_bindFormat(dataFmt_builtinDataDef(type), file->layout());

    Result<FoundDefinition> found = readDefinition(handle, type);
    if (found.status() == QRXERR_DATADEFNOTFOUND) found = readDefinition(kAnyRscFile, type);
    if (!found) return found.status();
    return rsc_adaptDefinition(found->resource.view(), found->handle, handle);
}

Result<DataDef> rsc_adaptDefinition(ByteView resource, RscFileHandle source, RscFileHandle target) {
    const RscFileRecord* from = rsc_fileOf(source);
    const RscFileRecord* to = rsc_fileOf(target);
    if (!from || !to) return QRXERR_BADHANDLE;
    const std::optional<DataDefView> items = dataDef_itemsOf(resource);
    if (!items) return QRXERR_BADSTEP;
    if (from->header.layout == to->header.layout) return DataDef(items->begin(), items->end());
    return dataDef_bindFormat(*items, to->layout());
}

Result<RscConversion> rsc_getConversion(RscFileHandle handle, u32 type) {
    if (!rsc_needsConversion(handle, type)) return RscConversion();

    // Failures are kept too, or a long bad definition would be read again for each resource of its type. That a
    // definition is missing may change with the next open.
    auto& programs = rsc_fileOf(handle)->programs;
    auto known = programs.find(type);
    if (known == programs.end()) {
        Result<RscConversion> compiled = compileFor(handle, type);
        if (compiled.status() == QRXERR_DATADEFNOTFOUND) return compiled;
        if (compiled && (*compiled)->isVoid()) compiled = RscConversion();
        known = programs.emplace(type, std::move(compiled)).first;
    }
    return known->second;
}

Result<RscBlock> dataDef_convert(ConversionDirection direction, ByteView source, const ConversionProgram& program) {
    const Result<size_t> size = dataDef_run({direction, source, std::nullopt}, program);
    if (!size) return size.status();
    std::optional<RscBlock> target = rsc_memCalloc(*size);
    if (!target) return QRXERR_INSFMEMORY;
    if (QrxStatus status = dataDef_run({direction, source, target->view()}, program).status()) return status;
    return std::move(*target);
}

Result<ConversionProgram> dataDef_loadDefinition(RscFileHandle handle, u32 type, const DataProps* layout) {
    const Result<FoundDefinition> found = readDefinition(handle, type);
    if (!found) return found.status();
    const std::optional<DataDefView> items = dataDef_itemsOf(found->resource.view());
    if (!items) return QRXERR_BADSTEP;
    return layout ? dataDef_compile(dataDef_bindFormat(*items, *layout)) : dataDef_compile(*items);
}

Result<size_t> dataDef_convertLoad(MutableByteView memory, ByteView stored, const ConversionProgram* program,
                                   u32 type) {
    return runFor({ConversionDirection::Load, stored, memory}, program, type);
}

Result<size_t> dataDef_convertStore(MutableByteView stored, ByteView memory, const ConversionProgram* program,
                                    u32 type) {
    return runFor({ConversionDirection::Store, memory, stored}, program, type);
}

Result<size_t> dataDef_memSize(ByteView stored, const ConversionProgram* program, u32 type) {
    return runFor({ConversionDirection::Load, stored, std::nullopt}, program, type);
}

Result<size_t> dataDef_fileSize(ByteView memory, const ConversionProgram* program, u32 type) {
    return runFor({ConversionDirection::Store, memory, std::nullopt}, program, type);
}

}  // namespace qrx
