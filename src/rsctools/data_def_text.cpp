#include "rsctools/data_def_text.h"

#include "frontend/symbols.h"
#include "tools/text_format.h"

namespace qrx {

namespace {

void writeHead(TextSink& sink, std::string_view blockName, const TypeRecord& type) {
    text_formatTo(sink, "DataDefBlock %s = ", blockName);
    if (type.tag) {
        text_formatTo(sink, "/*    %s %s    */\n", "struct", type.tag->name);
    } else {
        sink.write("\n");
    }
    sink.write("{\n");
}

void writeScalar(TextSink& sink, const GeneratedItem& item) {
    const DataDefEntry& entry = item.entry;
    text_formatTo(sink, "    {%s,\t%d,\t%s,\t", dataDef_kindName(entry.kind), entry.alignment,
                  dataDef_attributeName(entry.kind, entry.attribute));
    sink.write(dataDef_flagsText(entry));
    sink.write("},");
    const bool isCount = item.role == GeneratedItem::Role::CountWord;
    text_formatTo(sink, " \t/*  %s  */\n", text_format(isCount ? "elemCount-%s" : "%s", item.name));
}

void writeArray(TextSink& sink, const GeneratedItem& item) {
    const DataDefEntry& entry = item.entry;
    const std::string_view format = item.role == GeneratedItem::Role::FurtherDimension
                                        ? "    {%s,\t%d,\t%d,\t\t\t%d},\n"
                                        : "    {%s,\t%d,\t%d,\t\t\t%d}, \t/*  %s  */\n";
    text_formatTo(sink, format, dataDef_kindName(entry.kind), entry.alignment, entry.elementCount(),
                  entry.itemsPerElement(), item.name);
}

void writeItem(TextSink& sink, const GeneratedItem& item, std::string_view afterStruct) {
    const DataDefEntry& entry = item.entry;
    switch (entry.kind) {
    case DTYPE_ARRAY: writeArray(sink, item); break;
    case DTYPE_STRUCT:
        text_formatTo(sink, "    {DTYPE_STRUCT,\t%d,\t0,\t%s},\n", entry.alignment,
                      dataDef_kindName(entry.structClass()));
        break;
    case DTYPE_ENDSTRUCT:
        text_formatTo(sink, "    {DTYPE_ENDSTRUCT,\t%d,\t%s,\t%s}%s", entry.alignment,
                      dataDef_kindName(entry.firstMemberClass()), dataDef_kindName(entry.structClass()), afterStruct);
        break;
    default: writeScalar(sink, item);
    }
}

}  // namespace

void dataDefGen_writeText(FrontEnd& fe, TextSink& sink, std::string_view blockName, const TypeRecord& type,
                          const GeneratedDef& definition) {
    writeHead(sink, blockName, type);
    for (const GeneratedItem& item : definition.items) {
        const bool endsType = definition.complete && type.code == TypeCode::Struct && &item == &definition.items.back();
        writeItem(sink, item, endsType ? "" : ",\n");
    }
    if (!definition.complete) return;
    sink.write("};\n\n");
    if (const i32 size = type_sizeOf(fe, &type); size != 0) {
        text_formatTo(sink, "DataSize %s = { %d }; \n\n\n", blockName, size);
    }
}

}  // namespace qrx
