#include "rsctools/qrxrc/dialect.h"

#include "frontend/constants.h"
#include "frontend/expressions.h"
#include "frontend/front_end.h"
#include "rsc/format.h"
#include "tools/str_util.h"

namespace qrx::rc {

namespace {

constexpr Grammar kResourceGrammar{
    .objectDialect = false,
    .voidAndUnions = false,
    .pointers = false,
    .runTimeExpressions = false,
    .variableSize = true,
    .zeroWidthClosesAnyUnit = true,
};

constexpr u32 kHexadecimal = 16;

// The digits are read as hexadecimal, so "10" gives 16. Text without a leading number leaves the
// version as it was.
void takeVersion(FrontEnd& fe, ResourcePragmas& pragmas, std::string_view text) {
    if (text.empty()) return diag_error(fe, "Hexadecinmal Version expected.");
    if (const std::optional<i32> version = strUtil_leadingInteger(text, kHexadecimal)) {
        pragmas.version = static_cast<u32>(*version);
    }
}

// The first character is taken for the opening quote, and the last that fits the header for the closing one.
void takeIdent(FrontEnd& fe, ResourcePragmas& pragmas, std::string_view text) {
    if (text.empty()) return diag_error(fe, "Ident string for resource file expected.");
    // `substr` throws if its start lies behind the end, so the test for empty text has to come
    // first. A lone quote gives an ident that is set but empty.
    std::string_view ident = text.substr(1, sizeof(RscHeaderFields::ident) - 1);
    if (!ident.empty()) ident.remove_suffix(1);
    pragmas.ident = ident;
}

// Without an opening quote the earlier alias stays. The search for the closing quote runs from the
// end, so quotes inside the alias are kept; if there is none, the whole rest is taken.
void takeAlias(FrontEnd& fe, ResourcePragmas& pragmas, std::string_view text) {
    if (!strUtil_consume(text, "\"")) return pragma_warnIgnored(fe, "alias name could not be parsed.");
    pragmas.alias = text.substr(0, text.rfind('"'));
}

}  // namespace

ResourceDialect::ResourceDialect() : Dialect(kResourceGrammar) {}

std::string_view ResourceDialect::spelling(TokenCode code) const {
    switch (code) {
    case kResourceClassToken: return "resourceclass";
    case kExtendedAttributesToken: return "extendedAttributes";
    case kOffsetofToken: return "offsetof";
    default: return Dialect::spelling(code);
    }
}

bool ResourceDialect::takePragma(FrontEnd& fe, Pragma pragma, std::string_view argument) {
    switch (pragma) {
    case Pragma::Version: takeVersion(fe, pragmas, argument); return true;
    case Pragma::Ident: takeIdent(fe, pragmas, argument); return true;
    case Pragma::Alias: takeAlias(fe, pragmas, argument); return true;
    case Pragma::SuppressReqCmds: pragmas.suppressRequiredCommands = true; return true;

    // These let headers that were written for the compiler pass.
    case Pragma::QrxWarningsOn:
    case Pragma::QrxWarningsOff:
    case Pragma::NoAnsiDeclOn:
    case Pragma::NoAnsiDeclOff:
    case Pragma::NoDeclOn:
    case Pragma::NoDeclOff:
    case Pragma::ResourceId:
    case Pragma::UnsignedDivide:
    case Pragma::Options:
    case Pragma::DumpOqrxInterface: return true;
    default: return false;
    }
}

void ResourceDialect::selectDataFormat(FrontEnd& fe, const DataFormatDescriptor& format) {
    dataProps_loadPlatform(fe, format);
}

void ResourceDialect::parameterStorageClass(FrontEnd& fe) { resDef_takeStorageWord(fe); }

bool ResourceDialect::acceptFunction(FrontEnd& fe) {
    diag_reportLevel2(fe, "Functions are not supported by the resource compiler.");
    return false;
}

// Only a literal may stand here. After a wrong token one step is taken to get past it, but a
// semicolon or right brace is left for the caller, who needs it to find the end of the member.
std::optional<Constant> ResourceDialect::namelessMember(FrontEnd& fe) {
    if (!lex_isIntegerLiteral(fe.token.code) && !fe.at(TokenCode::CharConst) && !fe.at(TokenCode::FloatConst)) {
        diag_reportLevel2(fe, "Invalid member identifier.");
        if (!fe.at(TokenCode::Semicolon) && !fe.at(TokenCode::RightBrace)) lex_next(fe);
        return std::nullopt;
    }
    const ExprScope scope(fe.nodes);
    return expr_primary(fe)->value;
}

// The constant of an array is that of its first element.
Constant ResourceDialect::memberConstant(FrontEnd& fe, const Constant& written, TypeRecord& type) {
    // The field's width plays no part here; the value is only brought to unsigned long.
    if (type_isBitField(type.code)) return constExpr_cast(written, TypeCode::UnsignedLong);
    const TypeCode code = type_innermostElement(type).code;
    // For a `short[3]` the code is that of `short`. A type of variable size is refused, and the
    // constant then goes back unconverted.
    if (!type.variableSize && (type_isIntegral(code) || code == TypeCode::Double)) return constExpr_cast(written, code);
    diag_reportLevel2(fe, "Invalid type for constant structure member.");
    return written;
}

// `register` and `extern` are reported and stepped over; a token that is no storage word stays
// where it is.
bool resDef_takeStorageWord(FrontEnd& fe) {
    if (fe.at(TokenCode::Register) || fe.at(TokenCode::Extern)) {
        diag_notSupported(fe);
        lex_next(fe);
        return false;
    }
    return fe.accept(TokenCode::Typedef);
}

}  // namespace qrx::rc
