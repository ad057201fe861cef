/*
 * Keeps the named labels of one function in a list where a goto and the label itself share an
 * entry, whichever comes first. The first mention makes the entry, and placing the label marks it
 * as defined, so an entry still unmarked at the end of the function was only jumped to.
 */
#include "qrxcc/named_labels.h"

#include "frontend/diagnostics.h"
#include "tools/text_format.h"

namespace qrx::cc {

namespace {

constexpr size_t kMaxNamedLabels = 50;

void report(FrontEnd& fe, const NamedLabel& label, std::string_view problem) {
    diag_error(fe, text_format("label %s %s", label.name->name, problem));
}

// Makes the entry if the name is new.
NamedLabel& codegen_findNamedLabel(Generator& gen, NamedLabels& labels, const SymbolEntry& name) {
    for (NamedLabel& label : labels) {
        if (label.name == &name) return label;
    }
    // The error does not prevent the entry: the fifty-first name still gets a label that jumps can
    // use.
    if (labels.size() >= kMaxNamedLabels) diag_error(gen.fe, "too many named labels");
    // The reference holds only until the next new name, since a growing vector may move its
    // entries.
    return labels.emplace_back(NamedLabel{&name, codegen_newLabel(gen.code)});
}

}  // namespace

Label codegen_gotoTarget(Generator& gen, NamedLabels& labels, const SymbolEntry& name) {
    return codegen_findNamedLabel(gen, labels, name).label;
}

void codegen_defineNamedLabel(Generator& gen, NamedLabels& labels, const SymbolEntry& name) {
    NamedLabel& named = codegen_findNamedLabel(gen, labels, name);
    if (std::exchange(named.isDefined, true)) report(gen.fe, named, "redefined");
    codegen_placeLabel(gen.code, named.label);
}

void codegen_checkNamedLabels(FrontEnd& fe, const NamedLabels& labels) {
    for (const NamedLabel& label : labels) {
        if (!label.isDefined) report(fe, label, "undefined at end of function");
    }
}

}  // namespace qrx::cc
