// specification: { "%" command | entry }
#include <algorithm>

#include "linker/qrxdf/specification.h"
#include "tools/str_util.h"

namespace qrx::df {

namespace {

enum class Section { None, Functions, Variables };

struct Parser {
    Preprocessor& pp;
    Specification specification;
    Section section = Section::None;

    const Token& token() const { return pp.token; }
};

// On to the next token that is neither a blank nor a line end.
const Token& advance(Parser& parser) {
    do {
        qrxdfPp_readToken(parser.pp);
    } while (parser.token().kind == Token::Kind::Blank || parser.token().kind == Token::Kind::LineEnd);
    return parser.token();
}

void skipLine(Parser& parser) {
    while (!parser.token().endsLine()) qrxdfPp_readToken(parser.pp);
    advance(parser);
}

void rejectLine(Parser& parser, std::string_view complaint) {
    qrxdfPp_error(parser.pp, complaint);
    skipLine(parser);
}

template <Section section>
void beginSection(Parser& parser) {
    parser.section = section;
}

// "Version" number
void qrxdf_readVersion(Parser& parser) {
    parser.section = Section::None;
    const std::optional<i32> version = strUtil_leadingInteger(advance(parser).text, kBaseByPrefix);
    if (!version) return qrxdfPp_error(parser.pp, "expected an integer value");
    parser.specification.userVersion = static_cast<u32>(*version);
}

// "ModuleName" { any token of the line }
void qrxdf_setModuleName(Parser& parser) {
    Specification& specification = parser.specification;
    if (specification.moduleName) qrxdfPp_error(parser.pp, "DLM Name previously added to the file");
    std::string name;
    while (!qrxdfPp_readToken(parser.pp).endsLine()) {
        if (parser.token().kind != Token::Kind::Blank) name += parser.token().text;
    }
    specification.moduleName = qrxdf_addName(specification, name);
}

// "InterfaceType" word
void qrxdf_setInterfaceType(Parser& parser) {
    constexpr std::pair<std::string_view, InterfaceType> kTypes[] = {
        {"BUILTINSYMBOLS", InterfaceType::BuiltinSymbols},
        {"DLM", InterfaceType::DynamicLoadModule},
        {"DLMSYMBOLS", InterfaceType::DynamicLoadModule},
        {"QRXLIB", InterfaceType::QrxLibrary},
    };
    const std::string word = strUtil_upper(advance(parser).text);
    for (const auto& [name, type] : kTypes) {
        if (name != word) continue;
        parser.specification.type = type;
        return;
    }
    qrxdfPp_error(parser.pp, "expected \"builtinSymbols\", \"dlmSymbols\", or \"qrxLib\"");
}

struct Command {
    std::string_view name;
    void (*run)(Parser&);
};

constexpr Command kCommands[] = {
    {"Version", qrxdf_readVersion},
    {"Functions", beginSection<Section::Functions>},
    {"Variables", beginSection<Section::Variables>},
    {"EndFunctions", beginSection<Section::None>},
    {"EndVariables", beginSection<Section::None>},
    {"End", beginSection<Section::None>},
    {"ModuleName", qrxdf_setModuleName},
    {"InterfaceType", qrxdf_setInterfaceType},
};

// command: word, its operands, and the rest of the line, which is ignored
void qrxdf_doCommand(Parser& parser) {
    const Token& word = advance(parser);
    if (word.kind != Token::Kind::Word) return rejectLine(parser, "Expected a command name");
    const Command* command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                          [&](const Command& row) { return row.name == word.text; });
    if (command == std::end(kCommands)) return rejectLine(parser, "expected a command name");
    command->run(parser);
    skipLine(parser);
}

SymbolKind kindOfEntries(const Parser& parser) {
    const bool native = parser.specification.type == InterfaceType::DynamicLoadModule;
    if (parser.section == Section::Functions) return native ? SymbolKind::NativeFunction : SymbolKind::Function;
    return native ? SymbolKind::NativeVariable : SymbolKind::UninitialisedData;
}

std::optional<u32> takeIdentifier(Parser& parser) {
    const Token& word = parser.token();
    if (word.kind != Token::Kind::Word || !strUtil_isIdentStart(word.text.front())) {
        rejectLine(parser, "Expected an identfier");
        return std::nullopt;
    }
    const u32 offset = qrxdf_addName(parser.specification, word.text);
    advance(parser);
    return offset;
}

// entry: identifier [ "(" identifier ")" ]
void qrxdf_addEntry(Parser& parser, SymbolKind kind) {
    const std::optional<u32> name = takeIdentifier(parser);
    std::optional<u32> exportName = name;
    if (name && parser.token().is('(')) {
        advance(parser);
        exportName = takeIdentifier(parser);
        if (exportName && parser.token().is(')')) {
            advance(parser);
        } else if (exportName) {
            qrxdfPp_error(parser.pp, "expected ')'");
        }
    }
    if (exportName) parser.specification.entries.push_back({*name, *exportName, static_cast<u32>(kind)});
}

}  // namespace

Specification qrxdf_parse(Preprocessor& pp) {
    Parser parser{pp};
    advance(parser);
    while (parser.token().kind != Token::Kind::End) {
        if (parser.token().is('%')) {
            qrxdf_doCommand(parser);
        } else if (parser.section == Section::None) {
            rejectLine(parser, "Cannot process input, no command state");
        } else {
            qrxdf_addEntry(parser, kindOfEntries(parser));
        }
    }
    return std::move(parser.specification);
}

}  // namespace qrx::df
