// The directory of the resource file: collected while the data is written, and stored behind it at the end of the run.
#pragma once

#include <deque>
#include <unordered_map>

#include "rsc/alias_tree.h"
#include "rsc/format.h"
#include "rsctools/qrxrc/output.h"

namespace qrx::rc {

struct ListedType {
    u32 id = 0;
    std::vector<RscIndexRecord> records{};
    RscAliasTree aliases{};  // stays empty where the records hold the aliases themselves
};

enum class AliasForm { InRecord, InList };

struct TypeListTable {
    AliasForm aliasForm = AliasForm::InList;
    std::deque<ListedType> types;  // in the order of first use
    std::unordered_map<u32, ListedType*> byId;
};

// Where a resource's data lies in the file.
struct Extent {
    i64 start = 0;
    i64 end = 0;
};

// A second type with the same id is a fatal error, except that all who write data definitions share theirs.
ListedType& addType(TypeListTable& table, u32 id);

// An empty alias is none.
void addTypeEntry(const TypeListTable& table, ListedType& type, i32 id, Extent data, std::string_view alias);

// Sorts every index and points out the resources that cannot be told apart, which is no error.
void resDef_sortDirectory(TypeListTable& table);

// Appends the sorted indexes and the type table.
RscTablePlace resDef_writeDirectory(const TypeListTable& table, ResourceOutput& output);

// Has the resource library add the alias lists to the file, which is otherwise complete. A failure is fatal.
void resDef_writeAliasLists(const TypeListTable& table, std::string_view path);

}  // namespace qrx::rc
