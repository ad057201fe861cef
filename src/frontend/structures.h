// Structures and unions: their bodies and the search for a member.
#pragma once

#include <unordered_map>

#include "frontend/layout.h"
#include "frontend/types.h"

namespace qrx {

// Parses what follows the keyword; `kind` is Struct or Union.
TypeRecord* decl_structUnion(FrontEnd& fe, TypeCode kind);

// Finds a member in constant time, however long the structure: all but its first few are indexed when first sought.
class MemberIndex {
public:
    const MemberRecord* find(const TypeRecord& aggregate, const SymbolEntry& name);

private:
    std::unordered_map<const MemberRecord*, std::unordered_map<const SymbolEntry*, const MemberRecord*>> tails_;
};

}  // namespace qrx
