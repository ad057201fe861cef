// The data properties of a compilation: the alignments and byte orders of the target, which pragmas change and the
// basic type records follow.
#pragma once

#include <optional>

#include "datafmt/data_format.h"
#include "frontend/types.h"

namespace qrx {

struct DataPropsState {
    DataProps current;  // change it with dataProps_restore
    std::optional<DataProps> pushed;
};

void dataProps_applyAlignments(BuiltinTypes& types, const DataProps& props);
void dataProps_applyByteOrders(BuiltinTypes& types, const DataProps& props);

DataProps dataProps_save(const FrontEnd& fe);

// Puts the properties in force for all that is declared from here on.
void dataProps_restore(FrontEnd& fe, const DataProps& props);
void dataProps_loadPlatform(FrontEnd& fe, const DataFormatDescriptor& format);

i32 dataProps_alignFor(const DataProps& props, TypeCode code);
i32 dataProps_byteOrderFor(const DataProps& props, TypeCode code);
i32 dataProps_longByteOrder(const DataProps& props);

// The alignments of the kit's own platform, whatever the properties are.
i32 dataProps_naturalAlign(const TypeRecord& type);
i32 dataProps_membersAlign(const MemberRecord* members);
i32 dataProps_typeAlign(const TypeRecord* type);

// Runs the first data-properties pragma whose name begins with `word`, and tells whether there is one.
bool dataProps_runPragma(FrontEnd& fe, std::string_view word, std::string_view argument);

}  // namespace qrx
