#include "rsctools/qrxrc/definitions.h"

#include "rsctools/data_def_text.h"
#include "tools/text_format.h"

namespace qrx::rc {

namespace {

void printDefinition(FrontEnd& fe, const ResourceClass& resourceClass, const GeneratedDef& definition) {
    const auto [c1, c2, c3, c4] = fourCC_characters(resourceClass.id);
    dataDefGen_writeText(fe, stream_out(), text_format("'%c%c%c%c'", c1, c2, c3, c4), *resourceClass.type, definition);
}

}  // namespace

void resDef_writeDataDefResource(Compilation& rc, const ResourceClass& resourceClass) {
    if (rc.options.format == DataFormatId::Version4) return;
    ListedType& definitions = addType(rc.directory, kDataDefType);
    if (rc.fe.diag.failed) return;  // the type may be in pieces, and the file is lost anyway

    GeneratedDef definition = dataDefGen_generate(rc.fe, *resourceClass.type, DefinedData::Resource);
    if (rc.options.definitionsAsText) {
        printDefinition(rc.fe, resourceClass, definition);
        definition.items.clear();
    }

    // What there is of a failed definition stays in the file, where no index record leads to it.
    rc.output.align(rc.fe.types.longType.alignment);
    const i64 start = rc.output.position();
    rc.output.append(bytesOf(ul32(definition.complete ? static_cast<u32>(definition.items.size()) : 0)));
    for (const GeneratedItem& item : definition.items) rc.output.append(bytesOf(item.entry));
    if (!definition.complete) return;
    addTypeEntry(rc.directory, definitions, static_cast<i32>(resourceClass.id), {start, rc.output.position()}, {});
}

}  // namespace qrx::rc
