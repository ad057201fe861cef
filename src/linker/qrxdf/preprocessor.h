// The small preprocessor of specifications: includes and conditions. Its macros are flags that are tested and never
// expanded, and every environment variable counts as one.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "linker/qrxdf/scanner.h"
#include "tools/tool.h"

namespace qrx::df {

constexpr int kExitCannotOpen = 2;

struct Preprocessor final : Tool {
    void reportFatal(std::string_view text) override;

    std::optional<std::string> includeDirectory;
    std::map<std::string, std::string, std::less<>> macros;
    std::function<void(std::string_view path)> onOpen = [](std::string_view) {};

    std::vector<SourceFile> files;  // the one that is being read is last
    Token token;                    // the last that qrxdfPp_readToken read
    bool atLineStart = true;
    bool failed = false;
};

// Makes the specification the first file.
void qrxdfPp_open(Preprocessor& pp, std::string_view name);

// The next token, with directives obeyed. The end of an included file is a line end.
const Token& qrxdfPp_readToken(Preprocessor& pp);

void qrxdfPp_defineMacro(Preprocessor& pp, std::string_view name, std::string_view value = {});

// The value of the macro, or else of the environment variable.
std::optional<std::string> qrxdfPp_isDefined(const Preprocessor& pp, std::string_view name);

// The expression of an #if or #elif. What follows a whole one is ignored, and a broken one is fatal.
bool qrxdfPp_evalCondition(const Preprocessor& pp, std::string_view text);

std::string_view qrxdfPp_currentFile(const Preprocessor& pp);
u32 qrxdfPp_currentLine(const Preprocessor& pp);

// Reports an error at the current token.
void qrxdfPp_error(Preprocessor& pp, std::string_view text);

}  // namespace qrx::df
