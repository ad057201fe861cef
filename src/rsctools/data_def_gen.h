// The data-definition generator: describes a type's layout as the items by which its data is converted between formats.
#pragma once

#include <string_view>
#include <vector>

#include "datafmt/data_def.h"
#include "frontend/types.h"

namespace qrx {

// Whose data a definition describes.
enum class DefinedData {
    Resource,  // written from these very types: a typedef keeps its byte order, and a "[]" array has a count word
    ReadBack,  // the same, for the compiler's own use: bit fields need not fill their units, and nothing is reported
    Memory,    // a program's structure on the platform now in force: a "[]" array cannot be described
};

struct GeneratedItem {
    enum class Role : u8 { Member, CountWord, FurtherDimension };

    DataDefEntry entry;
    std::string_view name{};  // of the member that it belongs to, if that has one
    Role role = Role::Member;
};

struct GeneratedDef {
    std::vector<GeneratedItem> items;
    bool complete = false;  // else the items stop short of what could not be described
};

// A type that cannot be described is reported, with file and line, but that is no error of the source.
GeneratedDef dataDefGen_generate(FrontEnd& fe, const TypeRecord& type, DefinedData data);

}  // namespace qrx
