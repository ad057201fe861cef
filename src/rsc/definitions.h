// Which resources are converted on their way to and from a file, and by which data definition.
//
// A file's own definition of a type is taken as it stands, since its writer knows best how it laid the data out. One
// that comes from a file of another layout is bound first.
#pragma once

#include <memory>

#include "rsc/conversion.h"
#include "rsc/handle.h"
#include "rsc/memory.h"

namespace qrx {

// Definitions always are; everything else when the file's layout is not the native one.
bool rsc_needsConversion(RscFileHandle handle, u32 type);

// The definition by which the file stores the type: its own, else that of the first of the owner's files that has one.
Result<DataDef> rsc_definitionOf(RscFileHandle handle, u32 type);

// The items of a definition resource of the file `source`, as the file `target` would hold them.
Result<DataDef> rsc_adaptDefinition(ByteView resource, RscFileHandle source, RscFileHandle target);

// The program for the type's data in that file; null when the data is taken as it is.
using RscConversion = std::shared_ptr<const ConversionProgram>;
Result<RscConversion> rsc_getConversion(RscFileHandle handle, u32 type);

// The data converted into a block of its own, with zeros for padding.
Result<RscBlock> dataDef_convert(ConversionDirection direction, ByteView source, const ConversionProgram& program);

// Compiles the type's definition from that file or, with kAnyRscFile, from the owner's; bound to `layout`, if given.
Result<ConversionProgram> dataDef_loadDefinition(RscFileHandle handle, u32 type, const DataProps* layout);

inline Result<ConversionProgram> dataDef_loadDefinitionAny(u32 type) {
    return dataDef_loadDefinition(kAnyRscFile, type, nullptr);
}

// These answer the size of the converted data. Without a program they use the type's definition in the owner's files.
Result<size_t> dataDef_convertLoad(MutableByteView memory, ByteView stored, const ConversionProgram* program, u32 type);
Result<size_t> dataDef_convertStore(MutableByteView stored, ByteView memory, const ConversionProgram* program,
                                    u32 type);
Result<size_t> dataDef_memSize(ByteView stored, const ConversionProgram* program, u32 type);
Result<size_t> dataDef_fileSize(ByteView memory, const ConversionProgram* program, u32 type);

}  // namespace qrx
