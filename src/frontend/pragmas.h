// Pragmas, and the settings that they leave for the rest of the front end and for the program.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "frontend/diagnostics.h"

namespace qrx {

// The main table. The data properties and the data formats have tables of their own.
enum class Pragma : u8 {
    QrxWarningsOn,
    QrxWarningsOff,
    NoAnsiDeclOn,
    NoAnsiDeclOff,
    NoDeclOn,
    NoDeclOff,
    ResourceId,
    Version,
    Ident,
    Translate,
    Alias,
    PointerToNative,
    WxtOnlyOn,
    WxtOnlyOff,
    RemoveBlt,
    UnsignedDivide,
    Options,
    SuppressReqCmds,
    DumpOqrxInterface,
    IncompatiblePointerParameters,
    IncompatiblePointers,
    IncompatibleReturn,
    UndeclaredFunction,
    NoAnsiDeclaration,
    NoReturnStatement,
};

struct WarningSetting {
    WarningControl level = WarningControl::Warn;
    std::vector<WarningControl> pushed{};
};

struct PragmaVersion {
    u8 first = 0;
    u8 second = 0;
    u16 third = 0;
};

constexpr i32 kUnsetResourceId = -1;

using TranslationTable = std::array<u8, 256>;

struct PragmaSettings {
    WarningSetting incompatiblePointerParameters;
    WarningSetting incompatiblePointers;
    WarningSetting incompatibleReturn;
    WarningSetting undeclaredFunction{WarningControl::Ignore};
    WarningSetting noAnsiDeclaration{WarningControl::Ignore};
    WarningSetting noReturnStatement;

    i32 resourceId = kUnsetResourceId;
    std::optional<PragmaVersion> version;
    std::optional<TranslationTable> translation;
    bool unsignedDivide = true;
};

// The name of a pragma may be cut short: the first row whose name begins with the word is meant.
template <typename Row>
const Row* pragma_searchTable(std::span<const Row> table, std::string_view word) {
    for (const Row& row : table) {
        if (row.name.starts_with(word)) return &row;
    }
    return nullptr;
}

// Runs the text that follows "#pragma".
void pragma_dispatch(FrontEnd& fe, std::string_view text);

// [=] [push] (ignore | warn | error | pop)
void pragma_warningLevel(FrontEnd& fe, std::string_view text, WarningSetting& setting);

// Calls through pointers of the named type are calls of native code.
void pragma_markNativeFunctionPointer(FrontEnd& fe, std::string_view typedefName);

// Warns of what is wrong with a pragma, and that it has been ignored.
void pragma_warnIgnored(FrontEnd& fe, std::string_view reason);

}  // namespace qrx
