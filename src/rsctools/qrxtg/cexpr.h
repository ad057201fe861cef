// The Cexpr tables: the types, member lists and names that can be reached from the published structures, each numbered
// in the order in which it is first met.
#pragma once

#include <unordered_map>
#include <vector>

#include "frontend/back_end.h"
#include "platform/streams.h"

namespace qrx::tg {

template <typename Record>
class Numbering {
public:
    // Gives the record the next number unless it has one, and tells whether it did.
    bool add(const Record& record) {
        const bool isNew = numbers_.emplace(&record, static_cast<i32>(records_.size())).second;
        if (isNew) records_.push_back(&record);
        return isNew;
    }

    bool contains(const Record& record) const { return numbers_.contains(&record); }
    i32 numberOf(const Record& record) const { return numbers_.at(&record); }
    const std::vector<const Record*>& records() const { return records_; }

private:
    std::vector<const Record*> records_;
    std::unordered_map<const Record*, i32> numbers_;
};

struct CexprTables {
    Numbering<TypeRecord> types;
    Numbering<MemberRecord> memberLists;  // by their first members
    Numbering<SymbolEntry> names;
};

// Number the type, or the members of a structure or union, and all that they lead to.
void cexpr_noteType(CexprTables& tables, const TypeRecord& type);
void cexpr_noteMembers(CexprTables& tables, const TypeRecord& aggregate);

// Writes the tables as resource source, in the terms of "cexprrsc.h".
void cexpr_writeTables(FrontEnd& fe, const CexprTables& tables, TextSink& sink);

// All that the front end hands to a code generator is dropped, except the types that it would tell a debugger of.
class CexprBackEnd final : public BackEnd {
public:
    explicit CexprBackEnd(CexprTables& tables) : tables_(tables) {}

    void noteType(TypeRecord& type) override { cexpr_noteType(tables_, type); }

    void noteMembers(TypeRecord& aggregate) override {
        if (tables_.types.contains(aggregate)) cexpr_noteMembers(tables_, aggregate);
    }

private:
    CexprTables& tables_;
};

}  // namespace qrx::tg
