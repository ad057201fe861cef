/*
 * Gives the base language's behaviour for two hooks that a derived dialect may override.
 */
#include "frontend/dialect.h"

#include "frontend/front_end.h"

namespace qrx {

void Dialect::parameterStorageClass(FrontEnd& fe) {
    if (!decl_isStorageClass(fe)) return;
    if (!fe.at(TokenCode::Auto) && !fe.at(TokenCode::Register)) diag_reportLevel3(fe, "Invalid storage class.");
    // The word is taken even after the error, so parsing moves on.
    lex_next(fe);
}

std::optional<Constant> Dialect::namelessMember(FrontEnd& fe) {
    diag_error(fe, kBadDeclaration);
    return std::nullopt;
}

}  // namespace qrx
