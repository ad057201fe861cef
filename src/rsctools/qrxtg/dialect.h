// Type source as the front end sees it: QRX without the object dialect and without double-byte text, in which a pragma
// can choose the data format.
#pragma once

#include "frontend/dialect.h"

namespace qrx::tg {

class TypeDialect final : public Dialect {
public:
    TypeDialect() : Dialect({.doubleByteText = false, .objectDialect = false}) {}

    bool takePragma(FrontEnd& fe, Pragma pragma, std::string_view argument) override;
    void selectDataFormat(FrontEnd& fe, const DataFormatDescriptor& format) override;
};

}  // namespace qrx::tg
