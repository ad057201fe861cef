/*
 * Answers uses of classes and messages with errors, and appends the initializer record when the
 * unit defines a variable named __selectorList.
 */
#include "qrxcc/object_dialect.h"

#include "frontend/front_end.h"
#include "objfmt/module.h"
#include "tools/text_format.h"

namespace qrx::cc {

void objDialect_findMessage() { tool_fatalAtLine("Message not previously declared."); }

void objDialect_dumpInterface(FrontEnd& fe, std::string_view className) {
    diag_error(fe, text_format("%s is not a class name.", className));
}

Extent objDialect_writeModuleRecord(const FrontEnd& fe, ByteBuffer& file) {
    const SymbolEntry* name = fe.symbols.find("__selectorList");
    const Declaration* selectors = name != nullptr ? name->declaration : nullptr;
    // Without such a definition nothing is appended, and the empty extent stands for no record.
    if (selectors == nullptr || selectors->kind != DeclKind::Variable || !selectors->isDefined) return {};

    OqrxInitializerInfo info;
    // The lists go in ahead of the record, because it holds their extents, which are known only
    // after the append.
    info.lists[OqrxInitializerInfo::kSelectorLists] = extent_append(file, bytesOf(il32(selectors->address)));
    info.lists[OqrxInitializerInfo::kClasses] = extent_append(file, {});
    return extent_append(file, bytesOf(info));
}

}  // namespace qrx::cc
