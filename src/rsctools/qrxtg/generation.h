// The state of one run of the type generator.
#pragma once

#include "frontend/front_end.h"
#include "platform/streams.h"
#include "rsctools/qrxtg/cexpr.h"
#include "rsctools/qrxtg/dialect.h"

namespace qrx::tg {

struct Generation {
    TypeDialect dialect;
    CexprTables tables;
    CexprBackEnd backEnd{tables};
    FrontEnd fe{dialect, backEnd};

    StringSink output;  // stored when the run has succeeded
    bool published = false;
    bool wroteDefinitions = false;
};

}  // namespace qrx::tg
