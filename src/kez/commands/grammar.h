// The editor's command language, and the smaller one of the patch dialogues.
#pragma once

#include "kez/commands/command_block.h"
#include "kez/support/tparse.h"

namespace qrx::kez {

// The tables store into the block, so the three stay together.
struct Grammar {
    Grammar();
    Grammar(const Grammar&) = delete;
    Grammar& operator=(const Grammar&) = delete;

    CommandBlock block;
    TParseTable commandLine;
    TParseTable patchLine;
};

struct ParsedLine {
    CommandBlock block;
    std::string text;  // with aliases and type names expanded, and with the answers to prompts
};

// Both prompt for what a line lacks, and report a line that they do not understand.
Outcome<ParsedLine> grammar_parseCommand(Grammar& grammar, const CommandSettings& defaults, std::string_view line);
Outcome<ParsedLine> grammar_parsePatch(Grammar& grammar, const CommandSettings& defaults, std::string_view line);

}  // namespace qrx::kez
