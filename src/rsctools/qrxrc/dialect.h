// The resource language as the front end sees it: C declarations of plain data, with three keywords, a few pragmas and
// constant members of its own.
#pragma once

#include <string>

#include "frontend/dialect.h"

namespace qrx::rc {

// They take the codes of storage classes that resource source has no use for.
constexpr TokenCode kResourceClassToken = TokenCode::Auto;
constexpr TokenCode kExtendedAttributesToken = TokenCode::Static;
constexpr TokenCode kOffsetofToken = TokenCode::CmdName;  // reserved

// What the pragmas of the language have set so far.
struct ResourcePragmas {
    u32 version = 0;
    std::optional<std::string> ident;
    std::string alias;  // of the next resource
    bool suppressRequiredCommands = false;
};

class ResourceDialect final : public Dialect {
public:
    ResourceDialect();

    std::string_view spelling(TokenCode code) const override;
    bool takePragma(FrontEnd& fe, Pragma pragma, std::string_view argument) override;
    void selectDataFormat(FrontEnd& fe, const DataFormatDescriptor& format) override;
    void parameterStorageClass(FrontEnd& fe) override;
    bool acceptFunction(FrontEnd& fe) override;
    std::optional<Constant> namelessMember(FrontEnd& fe) override;
    Constant memberConstant(FrontEnd& fe, const Constant& written, TypeRecord& type) override;

    ResourcePragmas pragmas;
};

// Takes the storage word at hand, if there is one, and tells whether it was `typedef`. The others are reported.
bool resDef_takeStorageWord(FrontEnd& fe);

}  // namespace qrx::rc
