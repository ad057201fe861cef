// A data definition as resource source, in the terms of "datadef.h".
#pragma once

#include "platform/streams.h"
#include "rsctools/data_def_gen.h"

namespace qrx {

// Writes the DataDefBlock of `type` and, if the type has a fixed size, its DataSize, both with the id `blockName`. The
// text of a definition that is not complete stops with its last item.
void dataDefGen_writeText(FrontEnd& fe, TextSink& sink, std::string_view blockName, const TypeRecord& type,
                          const GeneratedDef& definition);

}  // namespace qrx
