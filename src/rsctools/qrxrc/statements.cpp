/*
 * Parses the source statement by statement and writes resource data as it goes. A typedef gives a
 * type a name, a resourceclass statement ties that name to a class number, and a resource
 * statement finds the class again through the same symbol. The data of a resource is appended
 * first, then its class is entered in the directory if this is its first resource, and last comes
 * the entry with the extent of the data. A parser that answers false makes the statement loop skip
 * to the next semicolon.
 */
#include "rsctools/qrxrc/statements.h"

#include <algorithm>

#include "frontend/expressions.h"
#include "frontend/structures.h"
#include "rsctools/qrxrc/command_header.h"
#include "rsctools/qrxrc/definitions.h"
#include "rsctools/qrxrc/initializers.h"
#include "tools/text_format.h"

// Each routine that parses answers false after an error that leaves the rest of its statement unread. None takes the
// closing ";", because passing it runs the pragmas that follow.

namespace qrx::rc {

namespace {

constexpr i32 kResourceAlignment = 4;
constexpr u32 kAttributeListClass = fourCC("xAtL");
constexpr std::string_view kAttributeListTag = "__extattrlist__";

// This and semanticError differ in the level of the report. Both answer false, so that a parser
// can report and leave in one return.
bool syntaxError(FrontEnd& fe, std::string_view text) {
    diag_reportLevel3(fe, text);
    return false;
}

bool semanticError(FrontEnd& fe, std::string_view text) {
    diag_reportLevel2(fe, text);
    return false;
}

// Null unless the current token is a typedef name.
const SymbolEntry* typedefNameAtHand(const FrontEnd& fe) {
    // Looks at the token without taking it, so the caller must keep the symbol before it moves on.
    if (!fe.at(TokenCode::Identifier)) return nullptr;
    const Declaration* declaration = fe.token.symbol->declaration;
    return declaration && declaration->kind == DeclKind::Typedef ? fe.token.symbol : nullptr;
}

// The key is the typedef's symbol and not its type, so two names for one structure can belong to
// different classes. A null name finds nothing, since parseClass inserts under checked names
// alone.
ResourceClass* classOf(Compilation& rc, const SymbolEntry* name) {
    const auto found = rc.classes.find(name);
    return found == rc.classes.end() ? nullptr : &found->second;
}

// Typedefs.

// A name for anything but a structure keeps the alignment and byte order that its type has now.
void declareTypedef(FrontEnd& fe, SymbolEntry& name, TypeRecord& type) {
    if (name.declaration) return diag_reportLevel2(fe, "Symbols cannot be redeclared.");
    // A structure is not copied: its own record takes the name, which is how the attribute list's
    // class is found from its tag. A further typedef of the same structure replaces that name.
    // Other types are copied so that the name does not land on the shared base type.
    TypeRecord* named = type.code == TypeCode::Struct ? &type : type_copy(fe, type);
    named->typedefName = &name;
    symtab_newDeclaration(fe, DeclKind::Typedef, name, named);
}

// typedef: 'typedef' type declarator { ',' declarator }
bool resDef_parseTypedef(FrontEnd& fe, TypeRecord* base) {
    do {
        // Each declarator starts again from the same base, so a pointer or array in one does not
        // carry over to the next.
        const Declarator declarator = decl_declarator(fe, base, ArrayMode::Open);
        if (!declarator.name) return false;
        declareTypedef(fe, *declarator.name, *declarator.type);
    } while (fe.accept(TokenCode::Comma));
    return true;
}

// Classes.

bool atEndOfClass(const FrontEnd& fe) { return fe.at(TokenCode::Comma) || fe.at(TokenCode::Semicolon); }

// ascending: 'ascending' depth [ position ]
AscendingRule parseAscending(FrontEnd& fe) {
    lex_next(fe);
    AscendingRule rule;
    const i32 depth = expr_integerConstant(fe);
    // Depth 0 gives the default rule, and a position of 0 counts as none. "ascending 2" sets just
    // the depth, while "ascending 2 3" sets depth 2 and position 3.
    if (depth == 0) return rule;
    rule.depth = depth;
    if (const i32 position = atEndOfClass(fe) ? 0 : expr_integerConstant(fe); position != 0) rule.position = position;
    return rule;
}

// class: typedef-name id [ ascending | 'extendedAttributes' ]
bool parseClass(Compilation& rc) {
    FrontEnd& fe = rc.fe;
    const SymbolEntry* name = typedefNameAtHand(fe);
    if (!name) return syntaxError(fe, "Name of defined type expected.");
    if (classOf(rc, name)) return syntaxError(fe, "A type cannot be assigned a new resource class.");
    lex_next(fe);
    const auto id = static_cast<u32>(expr_integerConstant(fe));
    // Checked before the class is entered, so a rejected number leaves the name free for a later
    // resourceclass statement.
    if (id == 0) return semanticError(fe, "0 is not a valid resource class number.");

    ResourceClass& added = rc.classes[name] = {.id = id, .type = name->declaration->type};
    // The word is matched by its spelling as an identifier and not by a token of its own, unlike
    // extendedAttributes.
    if (fe.at(TokenCode::Identifier) && fe.token.symbol->name == "ascending") {
        added.ascending = parseAscending(fe);
    } else {
        added.extendedAttributes = fe.accept(kExtendedAttributesToken);
    }
    // Comes after the class's number, type and options are complete, since the whole record is
    // passed on.
    if (rc.options.defineEveryClass) resDef_writeDataDefResource(rc, added);
    return atEndOfClass(fe) || syntaxError(fe, "Expected a comma or semicolon.");
}

// classes: 'resourceclass' class { ',' class }
bool resDef_parseResourceClass(Compilation& rc) {
    do {
        if (!parseClass(rc)) return false;
    } while (rc.fe.accept(TokenCode::Comma));
    return true;
}

// Resources.

// Unless -r has seen to it, the definition of a class follows the data of its first resource.
ListedType& resDef_ensureTypeListed(Compilation& rc, ResourceClass& resourceClass) {
    // The pointer doubles as the mark that the class is in the directory, so the steps inside run
    // once per class. It is kept for later resources, so the directory must not move its types
    // when others are added. The class of data definitions gets no definition of its own.
    if (!resourceClass.listed) {
        resourceClass.listed = &addType(rc.directory, resourceClass.id);
        cmdHeader_noteClass(rc, resourceClass);
        if (resourceClass.id != kDataDefType && !rc.options.defineEveryClass) {
            resDef_writeDataDefResource(rc, resourceClass);
        }
    }
    return *resourceClass.listed;
}

// A data definition takes no alias, and leaves it to the next resource.
bool parseResourceData(Compilation& rc, ResourceClass& resourceClass, i32 id, std::optional<AscendingRule> ascending) {
    // Data starts on a multiple of 4 even if the type needs less: an alignment of 1 is raised to
    // 4, one of 8 stays 8.
    rc.output.align(std::max<i32>(decl_typeAlignment(rc.fe, resourceClass.type), kResourceAlignment));
    // Taken after the alignment, so the padding does not count as part of the resource.
    const i64 start = rc.output.position();
    const bool parsed = init_list(rc.fe, rc.output, *resourceClass.type, ascending);
    // The end must be fixed before resDef_ensureTypeListed is called, because that may append a
    // data definition and move the position.
    const Extent data{start, rc.output.position()};
    const std::string alias = resourceClass.id == kDataDefType ? "" : std::exchange(rc.dialect.pragmas.alias, {});
    addTypeEntry(rc.directory, resDef_ensureTypeListed(rc, resourceClass), id, data, alias);
    return parsed;
}

// The list of attributes has its owner's id, and the owner's class for an alias.
bool resDef_parseExtendedAttributes(Compilation& rc, u32 ownerClass, i32 id) {
    FrontEnd& fe = rc.fe;
    const TypeRecord* list = lex_symLookup(fe, kAttributeListTag).tag;
    if (!list || !list->typedefName) {
        return semanticError(fe, "ExtAttrList type must be defined for extended attributes");
    }
    ResourceClass* listClass = classOf(rc, list->typedefName);
    if (!listClass) return semanticError(fe, "No resource class defined.");

    const std::array<char, 4> characters = fourCC_characters(ownerClass);
    rc.dialect.pragmas.alias.assign(characters.begin(), std::find(characters.begin(), characters.end(), '\0'));
    return parseResourceData(rc, *listClass, id, std::nullopt);
}

// resource: id '=' initialiser [ 'extendedAttributes' initialiser ]
bool parseResource(Compilation& rc, const SymbolEntry& name, ResourceClass& resourceClass) {
    FrontEnd& fe = rc.fe;
    // The loop over statements resets this too, but one statement can hold several resources.
    diag_resetLevel(fe.diag);
    const i32 id = expr_integerConstant(fe);
    // Only a plain "=" passes: a token that carries an assignment operator is refused before
    // accept can take it.
    if (fe.token.assignOperator != TokenCode::None || !fe.accept(TokenCode::Assign)) {
        return syntaxError(fe, "Expected '=' followed by initialization.");
    }
    if (!parseResourceData(rc, resourceClass, id, resourceClass.ascending)) return false;

    // An attribute list cannot have attributes itself. The keyword is then left unread, and the
    // statement loop meets it where it expects a semicolon.
    if (resourceClass.id == kAttributeListClass || !fe.at(kExtendedAttributesToken)) return true;
    if (!resourceClass.extendedAttributes) {
        return semanticError(fe, text_format("extendedAttributes not valid for type %s\n", name.name));
    }
    lex_next(fe);
    return resDef_parseExtendedAttributes(rc, resourceClass.id, id);
}

// resources: typedef-name resource { ',' resource }
bool resDef_parseResourceDefinition(Compilation& rc, const SymbolEntry* name) {
    ResourceClass* resourceClass = classOf(rc, name);
    if (!resourceClass) {
        // A typedef name without a class gets this report and the next; anything else gets the
        // syntax error alone.
        if (name) diag_reportLevel2(rc.fe, "No resource class defined.");
        return syntaxError(rc.fe, "Syntax not recognized");
    }
    do {
        if (!parseResource(rc, *name, *resourceClass)) return false;
    } while (rc.fe.accept(TokenCode::Comma));
    return true;
}

// statement: [ classes | typedef | resources | type ] ';'
bool parseStatement(Compilation& rc) {
    FrontEnd& fe = rc.fe;
    if (fe.accept(kResourceClassToken)) return resDef_parseResourceClass(rc);

    const bool isTypedef = resDef_takeStorageWord(fe);
    // The name must be saved here, because decl_typeSpecifier takes the token. For a resource that
    // leaves the parser at the id.
    const SymbolEntry* name = typedefNameAtHand(fe);
    TypeRecord* type = decl_isTypeStart(fe) ? decl_typeSpecifier(fe) : &fe.types.longType;
    // A type on its own, such as a structure declared by its tag, or an empty statement is
    // complete here.
    if (fe.at(TokenCode::Semicolon)) return true;
    return isTypedef ? resDef_parseTypedef(fe, type) : resDef_parseResourceDefinition(rc, name);
}

}  // namespace

void resDef_parseStatements(Compilation& rc) {
    FrontEnd& fe = rc.fe;
    for (lex_next(fe); !fe.at(TokenCode::EndOfInput);) {
        diag_resetLevel(fe.diag);
        diag_progressMark(fe);
        // Skipping stops at the semicolon and the accept below passes it, so a failed statement
        // cannot be read again. At the end of input there is nothing to accept and the loop ends.
        if (!parseStatement(rc) || !lex_expectCurrent(fe, TokenCode::Semicolon)) lex_skipTo(fe, {TokenCode::Semicolon});
        fe.accept(TokenCode::Semicolon);
    }
}

}  // namespace qrx::rc
