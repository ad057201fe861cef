/*
 * Parses the statements of a function and emits their code in the same pass, without building a
 * tree of statements. codegen_statement takes the labels in front, then picks a parser by the
 * keyword, opens a block or falls back to an expression, and the bodies of loops and branches lead
 * back into it. Labels can be made before they are placed, which lets a jump lead forward to code
 * that has not been read yet. The targets of break and continue, the open switches, the named
 * labels and the frame size are kept in the function's state, which nested statements share.
 */
#include "qrxcc/statement_code.h"

#include "frontend/conversions.h"
#include "frontend/declarations.h"
#include "frontend/expressions.h"
#include "qrxcc/call_code.h"
#include "qrxcc/cells.h"

namespace qrx::cc {

namespace {

// No statement is begun in the last bytes of the code buffer.
constexpr u32 kStatementRoom = 150;

// Says where `break` and `continue` lead while it lasts.
class ExitLabels {
public:
    // Saves the labels in force and puts them back on destruction, so that after an inner loop
    // `break` and `continue` belong to the outer one again.
    ExitLabels(FunctionState& function, Label onBreak, Label onContinue)
        : function_(function),
          outerBreak_(std::exchange(function.breakLabel, onBreak)),
          outerContinue_(std::exchange(function.continueLabel, onContinue)) {}

    ~ExitLabels() {
        function_.breakLabel = outerBreak_;
        function_.continueLabel = outerContinue_;
    }

    // A copy would restore the outer labels a second time, possibly in the middle of another loop.
    ExitLabels(const ExitLabels&) = delete;
    ExitLabels& operator=(const ExitLabels&) = delete;

private:
    FunctionState& function_;
    Label outerBreak_;
    Label outerContinue_;
};

// Each of the statements below begins at the token behind its keyword.

void body(Compiler& compiler, Label onBreak, Label onContinue) {
    const ExitLabels exits(compiler.function, onBreak, onContinue);
    codegen_statement(compiler);
}

// condition: "(" expression ")"
void condition(Compiler& compiler, Sense sense, Label label) {
    FrontEnd& fe = compiler.fe;
    const ExprScope nodes(fe.nodes);
    lex_expect(fe, TokenCode::LeftParen);
    codegen_condJump(compiler.gen, *expr_comma(fe), sense, label);
    lex_expect(fe, TokenCode::RightParen);
}

// if: "if" condition statement [ "else" statement ]
void ifStatement(Compiler& compiler) {
    CodeEmitter& code = compiler.gen.code;
    Label end = codegen_newLabel(code);
    condition(compiler, Sense::False, end);
    codegen_statement(compiler);
    if (compiler.fe.accept(TokenCode::Else)) {
        // The false branch already aims at the first label, so that one becomes the start of the
        // else part and `end` gets a new one. The jump has to come before the label is placed, or
        // the first statement would run on into the second.
        const Label otherwise = std::exchange(end, codegen_newLabel(code));
        codegen_emitJump(code, Op::Jump, end);
        codegen_placeLabel(code, otherwise);
        codegen_statement(compiler);
    }
    codegen_placeLabel(code, end);
    code.endsInReturn = false;  // a branch leads here, whatever the statements end in
}

// while: "while" condition statement
void whileStatement(Compiler& compiler) {
    CodeEmitter& code = compiler.gen.code;
    const Label test = codegen_newLabel(code);
    const Label end = codegen_newLabel(code);
    // Placed ahead of the condition, so that both the jump at the bottom and a `continue` evaluate
    // it again.
    codegen_placeLabel(code, test);
    condition(compiler, Sense::False, end);
    body(compiler, end, test);
    codegen_emitJump(code, Op::Jump, test);
    codegen_placeLabel(code, end);
}

// do: "do" statement "while" condition ";"
void doStatement(Compiler& compiler) {
    CodeEmitter& code = compiler.gen.code;
    const Label top = codegen_newLabel(code);
    const Label test = codegen_newLabel(code);
    const Label end = codegen_newLabel(code);
    codegen_placeLabel(code, top);
    body(compiler, end, test);
    // `continue` leads here and not to the top, so the condition still decides whether there is
    // another round.
    codegen_placeLabel(code, test);
    lex_expect(compiler.fe, TokenCode::While);
    condition(compiler, Sense::True, top);
    codegen_placeLabel(code, end);
    lex_expect(compiler.fe, TokenCode::Semicolon);
}

// Null means that the expression was left out, which shows in the closing token being next
// already.
ExprNode* optionalExpression(FrontEnd& fe, TokenCode end) { return fe.at(end) ? nullptr : expr_comma(fe); }

// for: "for" "(" [ expression ] ";" [ expression ] ";" [ expression ] ")" statement
void forStatement(Compiler& compiler) {
    FrontEnd& fe = compiler.fe;
    Generator& gen = compiler.gen;
    // Has to last beyond the body, because the step's nodes are made before the body and turned
    // into code after it.
    const ExprScope nodes(fe.nodes);
    lex_expect(fe, TokenCode::LeftParen);
    if (ExprNode* start = optionalExpression(fe, TokenCode::Semicolon)) codegen_exprEffect(gen, *start);
    lex_expect(fe, TokenCode::Semicolon);

    // The labels come after the start expression, which therefore runs only once.
    const Label top = codegen_newLabel(gen.code);
    const Label next = codegen_newLabel(gen.code);
    const Label end = codegen_newLabel(gen.code);
    codegen_placeLabel(gen.code, top);
    // Without a test no exit is emitted here, and the loop ends only through a jump or a return in
    // its body.
    if (ExprNode* test = optionalExpression(fe, TokenCode::Semicolon)) codegen_condJump(gen, *test, Sense::False, end);
    lex_expect(fe, TokenCode::Semicolon);
    // Read now but emitted later, since the source has the step ahead of the body. The code runs
    // test, body, step and then jumps to the top.
    ExprNode* step = optionalExpression(fe, TokenCode::RightParen);
    lex_expect(fe, TokenCode::RightParen);

    body(compiler, end, next);
    // `continue` leads here, so the step is not skipped.
    codegen_placeLabel(gen.code, next);
    if (step != nullptr) codegen_exprEffect(gen, *step);
    codegen_emitJump(gen.code, Op::Jump, top);
    codegen_placeLabel(gen.code, end);
}

// switch: "switch" "(" expression ")" statement
void switchStatement(Compiler& compiler) {
    FrontEnd& fe = compiler.fe;
    Generator& gen = compiler.gen;
    const ExprScope nodes(fe.nodes);
    lex_expect(fe, TokenCode::LeftParen);
    codegen_exprValue(gen, *type_convert(fe, expr_comma(fe), &fe.types.longType, Cast::Implicit));
    lex_expect(fe, TokenCode::RightParen);

    codegen_switchBegin(gen.code, compiler.function.switches);
    const Label end = codegen_newLabel(gen.code);
    // Only `break` gets a new target. `continue` keeps the one of the loop around the switch, if
    // there is one.
    body(compiler, end, compiler.function.continueLabel);
    // Has to follow the body, because the case labels are entered in the switches while the body
    // is parsed.
    codegen_switchEnd(gen, compiler.function.switches, compiler.module);
    codegen_placeLabel(gen.code, end);
}

// exit: ( "break" | "continue" ) ";"
void leaveTo(Compiler& compiler, Label label) {
    // None means that nothing encloses the statement that could be left. A `continue` in a switch
    // outside any loop comes here too.
    if (label == Label::None) {
        diag_error(compiler.fe, "no surrounding loop");
    } else {
        codegen_emitJump(compiler.gen.code, Op::Jump, label);
    }
    lex_expect(compiler.fe, TokenCode::Semicolon);
}

void breakStatement(Compiler& compiler) { leaveTo(compiler, compiler.function.breakLabel); }
void continueStatement(Compiler& compiler) { leaveTo(compiler, compiler.function.continueLabel); }

// goto: "goto" identifier ";"
void gotoStatement(Compiler& compiler) {
    FrontEnd& fe = compiler.fe;
    if (fe.at(TokenCode::Identifier)) {
        const Label target = codegen_gotoTarget(compiler.gen, compiler.function.namedLabels, *fe.token.symbol);
        codegen_emitJump(compiler.gen.code, Op::Jump, target);
    } else {
        diag_error(fe, "bad label");
    }
    // Steps over the name, or over whatever stood in its place. A semicolon is left alone, so that
    // a missing name does not also cost the end of the statement.
    if (!fe.at(TokenCode::Semicolon)) lex_next(fe);
    lex_expect(fe, TokenCode::Semicolon);
}

// return: "return" expression ";", where a void function may leave the expression out
void returnStatement(Compiler& compiler) {
    FrontEnd& fe = compiler.fe;
    TypeRecord* result = compiler.function.result;
    if (result->code == TypeCode::Void && fe.at(TokenCode::Semicolon)) {
        codegen_emitOp(compiler.gen.code, Op::ReturnVoid);
    } else {
        const ExprScope nodes(fe.nodes);
        ExprNode& value = *type_convert(fe, expr_comma(fe), result, Cast::Implicit);
        // A value whose type record is not the result's own gets a further check, unless an error
        // has already raised the suppression level.
        if (value.type != result && fe.diag.level == SuppressionLevel::None) codegen_checkResultType(fe, *value.type);
        // Only the bits that the result type holds are asked for.
        codegen_exprValue(compiler.gen, value, range_bitsOfType(result->code));
        codegen_emitOp(compiler.gen.code, cell_ofResult(result->code).giveResult);
    }
    lex_expect(fe, TokenCode::Semicolon);
}

using StatementParser = void (*)(Compiler&);

constexpr StatementParser parserOfKeyword(TokenCode keyword) {
    switch (keyword) {
    case TokenCode::If: return ifStatement;
    case TokenCode::While: return whileStatement;
    case TokenCode::Do: return doStatement;
    case TokenCode::For: return forStatement;
    case TokenCode::Switch: return switchStatement;
    case TokenCode::Break: return breakStatement;
    case TokenCode::Continue: return continueStatement;
    case TokenCode::Goto: return gotoStatement;
    case TokenCode::Return: return returnStatement;
    // Null sends codegen_statement on to its other cases, a block or an expression.
    default: return nullptr;
    }
}

// expression-statement: expression ";"
void expressionStatement(Compiler& compiler) {
    FrontEnd& fe = compiler.fe;
    const ExprScope nodes(fe.nodes);
    ExprNode& expression = *expr_comma(fe);
    const bool isErroneous = expr_isWrong(&expression) || fe.diag.level == SuppressionLevel::Syntax;
    // Skips what is left of a broken expression, so that its remaining tokens do not set off
    // errors of their own.
    if (isErroneous) lex_skipTo(fe, {TokenCode::Semicolon});
    codegen_exprEffect(compiler.gen, expression);
    lex_expect(fe, TokenCode::Semicolon);
}

void innerBlock(Compiler& compiler) {
    FrontEnd& fe = compiler.fe;
    const CodeEmitter& code = compiler.gen.code;
    DebugScopeBlock scope =
        debugInfo_openScope(compiler.debug, nullptr, pp_currentLine(fe.pp), codegen_codeOffset(code));
    codegen_block(compiler, symtab_scopeLevel(fe.scopes), scope);
    debugInfo_closeScope(compiler.debug, scope, pp_currentLine(fe.pp), codegen_codeOffset(code));
    // codegen_block leaves the closing brace as the current token. It is passed only now, so that
    // the scope closes with the brace's line and not with that of the token behind it.
    lex_next(fe);
}

// label: "case" constant ":" | "default" ":" | identifier ":"
bool takeLabel(Compiler& compiler) {
    FrontEnd& fe = compiler.fe;
    if (fe.at(TokenCode::Identifier)) {
        // An identifier can begin a label or an expression, and only the token behind it tells
        // which. Without a colon the name is pushed back, and the expression parser meets it as if
        // it had not been read.
        const Token name = fe.token;
        if (lex_next(fe) != TokenCode::Colon) {
            lex_pushBack(fe, name);
            return false;
        }
        codegen_defineNamedLabel(compiler.gen, compiler.function.namedLabels, *name.symbol);
    } else if (fe.accept(TokenCode::Case)) {
        codegen_caseLabel(compiler.gen, compiler.function.switches, expr_integerConstant(fe));
    } else if (fe.accept(TokenCode::Default)) {
        codegen_defaultLabel(compiler.gen, compiler.function.switches);
    } else {
        return false;
    }
    // After a name the colon is already the current token; after `case` and `default` this is the
    // first look for it.
    lex_expect(fe, TokenCode::Colon);
    return true;
}

}  // namespace

// statement: { label } ( ";" | block | if | while | do | for | switch | exit | goto | return | expression-statement )
void codegen_statement(Compiler& compiler) {
    FrontEnd& fe = compiler.fe;
    const NestingGuard nesting(fe.diag);
    // Tested for nested statements too, since each comes through here. A statement may still begin
    // at exactly kCapacity - 150, but not one byte further.
    if (compiler.gen.code.position > CodeEmitter::kCapacity - kStatementRoom) codegen_overflow();

    SourcePosition start;  // taken before the look for a label's colon can lead to another line
    do {
        diag_resetLevel(fe.diag);
        // Taken again after each label, so that the statement is noted at its own first token and
        // not at its label's.
        start = codegen_sourcePosition(fe);
    } while (takeLabel(compiler));
    // An empty statement is not noted, though the labels in front of it have been placed.
    if (fe.accept(TokenCode::Semicolon)) return;

    codegen_noteStatement(compiler, start);
    if (const StatementParser parse = parserOfKeyword(fe.token.code)) {
        lex_next(fe);
        parse(compiler);
    } else if (fe.at(TokenCode::LeftBrace)) {
        innerBlock(compiler);
    } else {
        expressionStatement(compiler);
    }
}

// block: "{" { declaration } { statement } "}"
void codegen_block(Compiler& compiler, ScopeLevel level, DebugScopeBlock& scope) {
    FrontEnd& fe = compiler.fe;
    const i32 outerWords = fe.scopes.frameWords;
    lex_expect(fe, TokenCode::LeftBrace);
    decl_local(fe);
    if (compiler.debug.describesData) symtab_noteBlockForDebug(fe, level);
    // Ends the scope's symbols ahead of the statements, whose inner blocks open scopes of their
    // own.
    debugInfo_endScopeSymbols(compiler.debug, scope);

    while (!fe.at(TokenCode::RightBrace)) {
        // The end of the input never turns into a brace, so the loop would not finish without this
        // test.
        if (fe.at(TokenCode::EndOfInput)) tool_fatalAtLine("unexpected end of file");
        codegen_statement(compiler);
    }

    codegen_noteLine(compiler, codegen_sourcePosition(fe));
    symtab_popLocals(fe.scopes, level);
    symtab_popStaticLocals(fe.scopes, level);
    // The function needs room for its deepest nesting, while blocks side by side share the same
    // words. With 4 words outside, a block of 3 raises the maximum to 7, and a later one of 2
    // starts at 4 again and reaches only 6. The maximum must be taken before the outer count is
    // put back.
    compiler.function.frameWords = std::max(compiler.function.frameWords, fe.scopes.frameWords);
    fe.scopes.frameWords = outerWords;
}

}  // namespace qrx::cc
