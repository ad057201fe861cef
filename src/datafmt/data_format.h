// The platforms for which the kit writes data, and how each lays its records out.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "tools/byte_order.h"

namespace qrx {

enum ShortOrder : i32 { ATTR_S_LE = 0, ATTR_S_BE = 1 };
enum LongOrder : i32 { ATTR_L_LE = 0, ATTR_L_ME = 1, ATTR_L_BE = 2 };
enum DoubleFormat : i32 { ATTR_D_LE = 0, ATTR_D_BE = 1, ATTR_D_VD = 2 };

// One platform's layout, as a resource file's header holds it. Alignments are in bytes.
struct DataProps {
    il32 charAlign;
    il32 shortAlign;
    il32 longAlign;
    il32 intAlign;
    il32 floatAlign;
    il32 doubleAlign;
    LittleEndian<ShortOrder> shortByteOrder;
    LittleEndian<LongOrder> longByteOrder;
    LittleEndian<DoubleFormat> doubleFormat;

    bool operator==(const DataProps&) const = default;
};
static_assert(sizeof(DataProps) == 36);

// A file may hold a number that is not among these.
enum class DataFormatId : i32 {
    Version4 = 0,
    PackedLittleEndian = 1,
    Tarskel = 2,
    Mac = 3,
    Sparc = 4,
    Vax = 5,
    Hp700 = 6,
    SgiMips = 7,
    Rs6000 = 9,
    Native = 10,
    SolarisX86 = 12,
    PowerMac = 14,
    Os2X86 = 16,
    TarskelEv = 20,
    TarskelX = 21,
};

struct DataFormatDescriptor {
    DataProps props;
    DataFormatId id;
};

struct DataFormatRow {
    std::string_view name;  // the one that ends in "Data" is the form that pragmas use
    DataFormatDescriptor format;
};

using DataFormatTable = std::span<const DataFormatRow>;

// Several rows may share an id, and the look-ups answer the first that fits.
DataFormatTable dataFmt_table();

// "not recognized" for an id that no row has.
std::string_view dataFmt_nameOf(DataFormatId id);

// The native format for a name that no row has.
DataFormatId dataFmt_idOf(std::string_view name);

// Null for an id that no row has.
const DataProps* dataFmt_propsOf(DataFormatId id);

inline const DataProps& dataFmt_nativeProps() { return *dataFmt_propsOf(DataFormatId::Native); }

}  // namespace qrx
