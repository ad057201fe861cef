// The rules for whole lines: the commands, each with its tail.
#include "kez/commands/grammar.h"

#include "kez/commands/editor_messages.h"
#include "kez/commands/grammar_rules.h"
#include "kez/commands/grammar_texts.h"

namespace qrx::kez {
namespace {

using namespace tparse;
using namespace rules;

// ---- Actions ----

CondValue expandAlias(TParseContext& context) {
    // Swaps the alias for the command text it stands for, which the rest of the row in
    // commandLineRule then reads as if it had been typed. A status of BADVALUE is turned into the
    // parser's own NOTRANS; any other, success included, goes back unchanged.
    const Outcome<std::string_view> command = grammar_expandTypeNames(tparse_tokenText(context), grammar_aliases());
    if (command.ok()) tparse_replaceToken(context, command.value);
    return command.status == kParse<"BADVALUE"> ? kTParse<"NOTRANS"> : command.status;
}

void typeNext(CommandBlock& b) {
    b.command = Command::Type;
    b.selection.first = {PositionKind::NextOccurrence};
}

// A line that begins with a search qualifier looks for the next match.
void defaultToType(CommandBlock& b) {
    // Runs after each search qualifier among the element qualifiers, so it must leave alone what
    // the line has already said. A verb sets its command before its tail is read, so "find" with a
    // search qualifier stays a find. A position or range read earlier counts as a selection and is
    // kept too. Only a line with neither becomes "type next".
    const bool selects = b.selection.kind != SelectionKind::Single || b.selection.first.kind != PositionKind::Unset;
    if (b.command == Command::None && !selects) typeNext(b);
}

// ---- Tails ----

// The rules that several commands use.
struct SharedRules {
    // Each table writes what it reads into the block given here, so the tables serve that block
    // alone. The members are initialised in the order of their declaration, and elementQualifiers
    // is built from display, mode, output and search, so it must stay below them. The selection
    // rule needs its rules:: prefix because the member of the same name hides the function. The
    // plain search table has no default to type; only its use inside elementQualifiers adds that.
    explicit SharedRules(CommandBlock& b)
        : mode(modeQualifier(b.settings.options)),
          output(outputQualifier(b.settings.options)),
          display(displayQualifier(b.settings.display)),
          search(searchQualifier(b)),
          verify(verifyQualifier(b)),
          selection(rules::selection(b.selection)),
          elementQualifiers(
              qualifiers({rule(display), rule(mode), rule(output), rule(search).store([&b] { defaultToType(b); })})) {}

    TParseTable mode;
    TParseTable output;
    TParseTable display;
    TParseTable search;
    TParseTable verify;
    TParseTable selection;
    TParseTable elementQualifiers;
};

// line end = end of the line | ("!" | ";") comment
TParseTable lineEnd() { return {{endOfLine(), character('!'), character(';')}}; }

// required(x) = x, which is asked for when the line ends before it
TParseTable required(const Parameter& what, TParseTable x) { return {{prompt(what).again(), rule(std::move(x))}}; }

// standard tail = element qualifiers [selection] element qualifiers
TParseTable standardTail(const SharedRules& r) {
    // Both ends use the same table, so a qualifier has the same effect before the selection as
    // after it.
    return {{rule(r.elementQualifiers)}, maybe(rule(r.selection)), {rule(r.elementQualifiers)}};
}

// kez tail = mode qualifiers file name mode qualifiers
TParseTable kezTail(CommandBlock& b, const SharedRules& r) {
    const TParseTable modes = qualifiers({rule(r.mode)});
    return {{rule(modes)}, {rule(required(kFileParameter, fileName(b.text)))}, {rule(modes)}};
}

// field and value = field "=" C number | ("element" | "alinkage") index and value | "characters" "=" text
//                 | "p_bits" "=" property list | "status" "=" status list
TParseTable fieldAndValue(Modification& change) {
    // Each row records the field's code, and its value goes to a place that depends on the kind of
    // value, not on the field. With "color=5", change.field becomes Colour and change.number
    // becomes 5; "weight=5" differs only in the code. So whoever applies the change must look at
    // the code first to know which member was filled. "element" and "alinkage" take an index and a
    // value with no "=" in front, and "pbits" is a second spelling of "p_bits".
    const auto field = [&change](std::string_view word, ModifyField code) -> TextRow {
        return keyword(word).set(change.field, code);
    };
    const auto assigned = [](TParseTransition x) { return TParseTable{{rule(equalsOrPrompt())}, {std::move(x)}}; };
    const TParseTable integer = assigned(numberInCNotation().set(change.number));
    const TParseTable properties = assigned(rule(propertyList(change.properties)));
    const TParseTable word = indexAndValue(change.value);
    using enum ModifyField;
    return {{
        field("alinkage", AttributeLinkage).then(word),
        field("characters", Characters).then(assigned(rule(escapedText(change.characters)))),
        field("class", Class).then(integer),
        field("color", Colour).then(integer),
        field("element", Element).then(word),
        field("font", Font).then(integer),
        field("group", Group).then(integer),
        field("level", Level).then(integer),
        field("p_bits", Properties).then(properties),
        field("status", Status).then(assigned(rule(statusList(change.status)))),
        field("style", Style).then(integer),
        field("weight", Weight).then(integer),
        field("xhigh", XHigh).then(integer),
        field("xlow", XLow).then(integer),
        field("yhigh", YHigh).then(integer),
        field("ylow", YLow).then(integer),
        field("zhigh", ZHigh).then(integer),
        field("zlow", ZLow).then(integer),
        field("length", Length).then(integer),
        field("pbits", Properties).then(properties),
    }};
}

// modify tail = element qualifiers field and value [selection] element qualifiers
TParseTable modifyTail(CommandBlock& b, const SharedRules& r) {
    return {
        {rule(r.elementQualifiers)},
        {rule(required(kKeywordParameter, fieldAndValue(b.modification)))},
        maybe(rule(r.selection)),
        {rule(r.elementQualifiers)},
    };
}

// open tail = ["/" ("append" | "create")] file name
TParseTable openTail(CommandBlock& b) {
    // With no slash the empty row jumps over the next state to "name", and the mode keeps the
    // value that the reset gave it. Once a slash has been read, "append" or "create" must follow.
    // The label has to stay on the file name's state, which both ways lead to.
    return {
        {character('/'), nothing().goTo("name")},
        {keyword("append").set(b.openMode, OpenMode::Append), keyword("create").set(b.openMode, OpenMode::Create)},
        labelled("name", {rule(required(kFileParameter, fileName(b.text)))}),
    };
}

// patch tail = ("words_to_follow" | "wtf" | "wid") ["/" "automatic"] [selection] mode, output and search qualifiers
TParseTable patchTail(CommandBlock& b, const SharedRules& r) {
    // The slash and "automatic" form one optional rule, so a slash that opens some other qualifier
    // is not used up here but left for the last state. That also means "/automatic" counts only
    // straight after the field, before the selection. The search qualifiers are the plain ones,
    // since the command is already known.
    return {
        {
            prompt(kKeywordParameter).again(),
            keyword("words_to_follow").set(b.patchField, PatchField::WordsToFollow),
            keyword("wtf").set(b.patchField, PatchField::WordsToFollow),
            keyword("wid").set(b.patchField, PatchField::WordsInDescription),
        },
        maybe(rule({{character('/')}, {keyword("automatic").set(b.automatic, true)}})),
        maybe(rule(r.selection)),
        {rule(qualifiers({rule(r.mode), rule(r.output), rule(r.search)}))},
    };
}

// verify tail = verify and mode qualifiers [selection] verify and mode qualifiers
TParseTable verifyTail(const SharedRules& r) {
    const TParseTable both = qualifiers({rule(r.verify), rule(r.mode)});
    return {{rule(both)}, maybe(rule(r.selection)), {rule(both)}};
}

// set tail = item, with what it takes | mode qualifier without its "/"
TParseTable setTail(CommandBlock& b, const SharedRules& r) {
    // The qualifiers write into b.settings, which starts as a copy of the defaults, just as they
    // do for a command that uses them once. The item is what tells cmd_set which part of those
    // settings the line was about.
    const auto item = [&b](std::string_view word, Item code) -> TextRow { return keyword(word).set(b.item, code); };
    const auto some = [](const TParseTable& kind) { return required(kQualifiersParameter, qualifiers({rule(kind)})); };
    const TParseTable promptText{{
        quoted().set(b.text),
        keyword("default").set(b.promptSource, PromptSource::Default),
        keyword("file").set(b.promptSource, PromptSource::FileName),
    }};
    // Several words share an item: "nosearch" counts as Search, and "on_badele" and "noon_badele"
    // count as Verify and only set its trap. "nosearch" clears the bits in kAllCriteria, which
    // leaves out CaseSensitive and Grep, so those two settings survive it. The bare mode qualifier
    // is a row of its own and sets the item itself, because no keyword has done so.
    return {{
        prompt(kKeywordParameter).again(),
        item("display", Item::Display).then(some(r.display)),
        keyword("help").fail(kDgn<"NOTIMP">),
        item("list", Item::List).then(required(kValueParameter, {{number().set(b.number)}})),
        item("mode", Item::Mode).then(some(r.mode)),
        item("output", Item::Output).then(some(r.output)),
        item("prompt", Item::Prompt).then(required(kValueParameter, promptText)),
        item("repair", Item::Repair).then(some(repairQualifier(b))),
        item("save_pointer", Item::SavePointer),
        item("search", Item::Search).then(some(r.search)),
        item("nosearch", Item::Search).clearBits(b.settings.search.mask, kAllCriteria),
        item("verify", Item::Verify).then(some(r.verify)),
        item("on_badele", Item::Verify).set(b.settings.verify.trap, kDgn<"USER">),
        item("noon_badele", Item::Verify).set(b.settings.verify.trap, kDgn<"NONE">),
        rule(r.mode).set(b.item, Item::Mode),
        item("journal_file", Item::Journal).then({maybe(rule(fileName(b.text)))}),
    }};
}

// show tail = item
TParseTable showTail(CommandBlock& b) {
    // The table yields the item that belongs to the word, and one store then covers all the rows.
    // Adding an item here also needs a case for it in cmd_show.
    Row<Item> item = keywords<Item>({
        {"all", Item::All},
        {"display", Item::Display},
        {"files", Item::Files},
        {"help", Item::Help},
        {"mode", Item::Mode},
        {"output", Item::Output},
        {"repair", Item::Repair},
        {"verify", Item::Verify},
        {"save_pointer", Item::SavePointer},
        {"search", Item::Search},
        {"size", Item::Size},
        {"version", Item::Version},
    });
    return {{prompt(kKeywordParameter).again(), std::move(item).set(b.item)}};
}

// help tail = [the rest of the line]
TParseTable helpTail(CommandBlock& b) { return {maybe(restOfLine().set(b.text))}; }

// ---- Lines ----

TextRow verb(CommandBlock& b, std::string_view word, Command command) { return keyword(word).set(b.command, command); }

// command = verb tail
TParseTable command(CommandBlock& b, const SharedRules& r) {
    using enum Command;
    const TParseTable standard = standardTail(r);
    const TParseTable maybePosition{maybe(rule(position(b.selection.first)))};
    // The verb's command is stored before its tail is read, which defaultToType depends on.
    // "quit", "xit" and "exit" all mean Exit here, unlike in a patch dialogue, where "quit"
    // differs from the other two.
    return {{
        verb(b, "backup", Backup).then({maybe(rule(fileName(b.text)))}),
        verb(b, "close", Close),
        verb(b, "delete", Delete).then(standard),
        verb(b, "demarcate", Demarcate).then(maybePosition),
        keyword("dump").fail(kDgn<"NOTIMP">),
        verb(b, "kez", Kez).then(kezTail(b, r)),
        verb(b, "evaluate", Evaluate).then(required(kExpressionParameter, value(b.value))),
        verb(b, "find", Find).then(standard),
        verb(b, "help", Help).then(helpTail(b)),
        verb(b, "list", List).then(standard),
        verb(b, "magic", Magic),
        verb(b, "modify", Modify).then(modifyTail(b, r)),
        verb(b, "open", Open).then(openTail(b)),
        verb(b, "patch", Patch).then(patchTail(b, r)),
        verb(b, "quit", Exit),
        verb(b, "repair", Repair).then(standard),
        verb(b, "set", Set).then(setTail(b, r)),
        verb(b, "show", Show).then(showTail(b)),
        verb(b, "summary", Summary).then(standard),
        verb(b, "type", Type).then(standard),
        verb(b, "undelete", Undelete).then(standard),
        verb(b, "undemarcate", Undemarcate).then(maybePosition),
        verb(b, "verify", Verify).then(verifyTail(r)),
        verb(b, "write", Write).then(standard),
        verb(b, "xit", Exit),
        verb(b, "exit", Exit),
        character('@').set(b.command, CommandFile).then(required(kFileParameter, fileName(b.text))),
        verb(b, "revert", Revert),
        verb(b, "remove", Remove).then(standard),
    }};
}

// command line = nothing | command line end | line end | alias, read again as a command | standard tail line end
TParseTable commandLineRule(CommandBlock& b) {
    // The rows run from the most definite reading to the least. An empty line means "type next";
    // then come a full command, a bare comment, and an alias whose expansion is read as a full
    // command. A line that begins with a selection or a qualifier, such as "5", fits none of these
    // and falls to the last row, which makes it a type. Moving that row up would let it take lines
    // meant for the others. The shared rules die when this returns, so no row may keep a reference
    // to them, only to the block.
    const SharedRules r(b);
    const TParseTable wholeCommand{{rule(command(b, r))}, {rule(lineEnd())}};
    return {{
        endOfLine().store([&b] { typeNext(b); }),
        rule(wholeCommand),
        rule(lineEnd()),
        identifier().action(expandAlias).then(wholeCommand),
        rule({{rule(standardTail(r))}, {rule(lineEnd())}}).set(b.command, Command::Type),
    }};
}

// patch line = [("-" | "+" | "automatic" | "verify" | "list") [n] | n | "guess" | "save" | "quit" | "xit" | "exit"
//              | "help" help tail | "set" set tail | "show" show tail] line end
TParseTable patchLineRule(CommandBlock& b) {
    using enum PatchCommand;
    const SharedRules r(b);
    const TParseTable maybeNumber{maybe(number().set(b.number))};
    // A sign is a row of its own, ahead of the plain number: "-2" gives Fewer with 2, "+2" gives
    // More with 2, and "2" gives Exactly with 2. "help", "set" and "show" store an ordinary
    // command and leave patchCommand alone, so the dialogue has to look at both members. "xit" and
    // "exit" save, "quit" does not share their code.
    const TParseTable patchCommand{{
        character('-').set(b.patchCommand, Fewer).then(maybeNumber),
        character('+').set(b.patchCommand, More).then(maybeNumber),
        number().set(b.patchCommand, Exactly).set(b.number),
        keyword("automatic").set(b.patchCommand, Automatic).then(maybeNumber),
        keyword("guess").set(b.patchCommand, Guess),
        keyword("verify").set(b.patchCommand, Verify).then(maybeNumber),
        keyword("list").set(b.patchCommand, List).then(maybeNumber),
        keyword("save").set(b.patchCommand, Save),
        keyword("quit").set(b.patchCommand, Quit),
        verb(b, "help", Command::Help).then(helpTail(b)),
        keyword("xit").set(b.patchCommand, Save),
        keyword("exit").set(b.patchCommand, Save),
        verb(b, "set", Command::Set).then(setTail(b, r)),
        verb(b, "show", Command::Show).then(showTail(b)),
    }};
    // The command is optional, so an empty line or a lone comment parses well and leaves the block
    // as the reset made it.
    return {maybe(rule(patchCommand)), {rule(lineEnd())}};
}

void grammar_resetBlock(CommandBlock& block, const CommandSettings& defaults) {
    // Assigns to the block in place, because the tables refer to this very object and its members.
    // Starting afresh for each line keeps the qualifiers of one command from reaching the next.
    block = {};
    block.settings = defaults;
}

Outcome<ParsedLine> parse(Grammar& grammar, const TParseTable& root, const CommandSettings& defaults,
                          std::string_view line) {
    // The reset must come before the parse, whose rows only store what the line mentions. A parse
    // that fails may have filled part of the block already, so callers test the status before they
    // use it. The text handed back is the context's and not the caller's line, and it is what
    // cmd_execute journals.
    grammar_resetBlock(grammar.block, defaults);
    TParseContext context;
    const CondValue status = tparse_parse(context, root, line);
    tparse_report(context);
    return {status, {grammar.block, context.text}};
}

}  // namespace

// The tables are built once and used for each line. Both refer to the block inside this object, so
// a Grammar has to stay where it was built.
Grammar::Grammar() : commandLine(commandLineRule(block)), patchLine(patchLineRule(block)) {}

Outcome<ParsedLine> grammar_parseCommand(Grammar& grammar, const CommandSettings& defaults, std::string_view line) {
    return parse(grammar, grammar.commandLine, defaults, line);
}

Outcome<ParsedLine> grammar_parsePatch(Grammar& grammar, const CommandSettings& defaults, std::string_view line) {
    // Differs from grammar_parseCommand only in its table. Both fill the one block, so parsing a
    // patch line wipes what the command line before it left there.
    return parse(grammar, grammar.patchLine, defaults, line);
}

}  // namespace qrx::kez
