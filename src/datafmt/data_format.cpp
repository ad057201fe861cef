/*
 * Keeps a fixed table of platform names, ids and layouts, and searches it by name or by id. Rows
 * share a few layout constants, so platforms that store data alike differ only in name and id. The
 * look-ups scan from the top through firstRow, which makes the order of the rows part of the
 * result. Names and layouts are handed out as references into the static table, so callers neither
 * own nor free them.
 */
#include "datafmt/data_format.h"

#include <algorithm>

namespace qrx {

namespace {

// clang-format off
//                                    char short long int float double
constexpr DataProps kNaturalLittle   {1,   2,    4,   4,  4,    8,  ATTR_S_LE, ATTR_L_LE, ATTR_D_LE};
constexpr DataProps kNaturalBig      {1,   2,    4,   4,  4,    8,  ATTR_S_BE, ATTR_L_BE, ATTR_D_BE};
// Doubles align to 4 here and not to 8, so a double after a leading long lies at offset 4, where
// the natural layouts put it at 8.
constexpr DataProps kWordLittle      {1,   2,    4,   4,  4,    4,  ATTR_S_LE, ATTR_L_LE, ATTR_D_LE};
constexpr DataProps kWordBig         {1,   2,    4,   4,  4,    4,  ATTR_S_BE, ATTR_L_BE, ATTR_D_BE};
// Nothing aligns to more than 2: a long after a leading char lies at offset 2, not at 4.
constexpr DataProps kHalfWordBig     {1,   2,    2,   2,  2,    2,  ATTR_S_BE, ATTR_L_BE, ATTR_D_BE};
constexpr DataProps kPackedLittle    {1,   1,    1,   1,  1,    1,  ATTR_S_LE, ATTR_L_LE, ATTR_D_LE};
// Only the encoding of doubles differs from kPackedLittle.
constexpr DataProps kPackedVax       {1,   1,    1,   1,  1,    1,  ATTR_S_LE, ATTR_L_LE, ATTR_D_VD};

// Where an id repeats, its first row gives the name: Native answers "winNT" and PackedLittleEndian
// answers "pc". The plain name stands before its "Data" form for the same reason. Rows with the
// same id must also have the same layout, or a look-up by name and one by id would disagree.
constexpr DataFormatRow kFormats[] = {
    {"4x",                     {kNaturalLittle, DataFormatId::Version4}},
    {"4xData",                 {kNaturalLittle, DataFormatId::Version4}},
    {"pc",                     {kPackedLittle,  DataFormatId::PackedLittleEndian}},
    {"pcData",                 {kPackedLittle,  DataFormatId::PackedLittleEndian}},
    {"mac",                    {kHalfWordBig,   DataFormatId::Mac}},
    {"macData",                {kHalfWordBig,   DataFormatId::Mac}},
    {"tarskel",                {kNaturalLittle, DataFormatId::Tarskel}},
    {"tarskelData",            {kNaturalLittle, DataFormatId::Tarskel}},
    {"tarskelEv",              {kNaturalLittle, DataFormatId::TarskelEv}},
    {"tarskelX",               {kNaturalLittle, DataFormatId::TarskelX}},
    {"sparc",                  {kNaturalBig,    DataFormatId::Sparc}},
    {"sparcData",              {kNaturalBig,    DataFormatId::Sparc}},
    {"hp700",                  {kNaturalBig,    DataFormatId::Hp700}},
    {"hp700Data",              {kNaturalBig,    DataFormatId::Hp700}},
    {"vax",                    {kPackedVax,     DataFormatId::Vax}},
    {"vaxData",                {kPackedVax,     DataFormatId::Vax}},
    {"rs6000",                 {kWordBig,       DataFormatId::Rs6000}},
    {"rs6000Data",             {kWordBig,       DataFormatId::Rs6000}},
    {"winNT",                  {kNaturalLittle, DataFormatId::Native}},
    {"winNTData",              {kNaturalLittle, DataFormatId::Native}},
    {"native",                 {kNaturalLittle, DataFormatId::Native}},
    {"nativeData",             {kNaturalLittle, DataFormatId::Native}},
    {"packedLittleEndian",     {kPackedLittle,  DataFormatId::PackedLittleEndian}},
    {"packedLittleEndianData", {kPackedLittle,  DataFormatId::PackedLittleEndian}},
    {"sgimips",                {kNaturalBig,    DataFormatId::SgiMips}},
    {"sgimipsData",            {kNaturalBig,    DataFormatId::SgiMips}},
    {"SolarisX86",             {kWordLittle,    DataFormatId::SolarisX86}},
    {"SolarisX86Data",         {kWordLittle,    DataFormatId::SolarisX86}},
    {"powerMac",               {kWordBig,       DataFormatId::PowerMac}},
    {"powerMacData",           {kWordBig,       DataFormatId::PowerMac}},
    {"os2x86",                 {kNaturalLittle, DataFormatId::Os2X86}},
    {"os2x86Data",             {kNaturalLittle, DataFormatId::Os2X86}},
};
// clang-format on

template <typename Test>
const DataFormatRow* firstRow(Test test) {
    // A miss becomes null here, and each caller chooses its own answer for it.
    const DataFormatRow* row = std::find_if(std::begin(kFormats), std::end(kFormats), test);
    return row == std::end(kFormats) ? nullptr : row;
}

// The id may come straight from a file: 8, for one, is in no row and gives null.
const DataFormatRow* rowOf(DataFormatId id) {
    return firstRow([&](const DataFormatRow& row) { return row.format.id == id; });
}

}  // namespace

DataFormatTable dataFmt_table() { return kFormats; }

std::string_view dataFmt_nameOf(DataFormatId id) {
    const DataFormatRow* row = rowOf(id);
    return row ? row->name : "not recognized";
}

// The comparison is exact, case included. An unknown name cannot be told from a native one by the
// result: "WINNT" and "winNT" both give Native.
DataFormatId dataFmt_idOf(std::string_view name) {
    const DataFormatRow* row = firstRow([&](const DataFormatRow& candidate) { return candidate.name == name; });
    return row ? row->format.id : DataFormatId::Native;
}

// dataFmt_nativeProps dereferences this result unchecked, so the table must keep a row for Native.
const DataProps* dataFmt_propsOf(DataFormatId id) {
    const DataFormatRow* row = rowOf(id);
    return row ? &row->format.props : nullptr;
}

}  // namespace qrx
