#include "rsctools/qrxtg/dialect.h"

namespace qrx::tg {

// These let headers that were written for the compilers pass.
bool TypeDialect::takePragma(FrontEnd& /*fe*/, Pragma pragma, std::string_view /*argument*/) {
    switch (pragma) {
    case Pragma::NoAnsiDeclOn:
    case Pragma::NoAnsiDeclOff:
    case Pragma::NoDeclOn:
    case Pragma::NoDeclOff:
    case Pragma::UnsignedDivide:
    case Pragma::Version:
    case Pragma::Ident:
    case Pragma::Translate:
    case Pragma::Alias:
    case Pragma::SuppressReqCmds:
    case Pragma::DumpOqrxInterface: return true;
    default: return false;
    }
}

void TypeDialect::selectDataFormat(FrontEnd& fe, const DataFormatDescriptor& format) {
    dataProps_loadPlatform(fe, format);
}

}  // namespace qrx::tg
