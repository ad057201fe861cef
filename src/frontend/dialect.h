// The language that a program reads. This class is QRX itself; the resource and type languages derive from it and
// override what they do otherwise.
#pragma once

#include "frontend/data_props.h"
#include "frontend/declarations.h"
#include "frontend/pragmas.h"
#include "frontend/tree.h"

namespace qrx {

// The constructs that a language has.
struct Grammar {
    bool doubleByteText = true;
    bool objectDialect = true;  // message sends and @defs
    bool voidAndUnions = true;  // else "not supported", and no start of a type
    bool pointers = true;       // else a pointer declarator is a "bad declaration"

    // Else there are only constant expressions: no comma, assignment, postfix operator, "*", "&", "++" or "--", and
    // every binary operator must fold.
    bool runTimeExpressions = true;

    // Members may be "[]" arrays. Such an array has a variable size, as has all that holds one: it measures 0, the
    // members behind it take up no room, and its structure is aligned to at least 4.
    bool variableSize = false;

    // A bit field of width 0 closes a unit of the other size too, not only one of its own.
    bool zeroWidthClosesAnyUnit = false;
};

class Dialect {
public:
    explicit Dialect(const Grammar& constructs = {}) : grammar(constructs) {}
    virtual ~Dialect() = default;

    // The word of a keyword, and the text of any token in messages.
    virtual std::string_view spelling(TokenCode code) const { return lex_standardSpelling(code); }

    // Offered each pragma of the main table with the text after its name, trimmed. True if that is the end of it; false
    // leaves it the meaning that it has in QRX.
    virtual bool takePragma(FrontEnd& /*fe*/, Pragma /*pragma*/, std::string_view /*argument*/) { return false; }

    // A pragma has named a data format.
    virtual void selectDataFormat(FrontEnd& /*fe*/, const DataFormatDescriptor& /*format*/) {}

    // Takes the storage class that may stand before a parameter of a prototype.
    virtual void parameterStorageClass(FrontEnd& fe);

    // Asked at the "(" of a function declarator. If it answers false, the parameters are parsed and dropped.
    virtual bool acceptFunction(FrontEnd& /*fe*/) { return true; }

    // The current token stands where a member's name should, and is none. Reports it and answers nothing, or takes it
    // and answers the constant that it is.
    virtual std::optional<Constant> namelessMember(FrontEnd& fe);

    // The value that such a member keeps, now that its type is known.
    virtual Constant memberConstant(FrontEnd& /*fe*/, const Constant& written, TypeRecord& /*type*/) { return written; }

    const Grammar grammar;
};

}  // namespace qrx
