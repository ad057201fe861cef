// The data that the host keeps for itself in a design file. The element's level tells what it holds; most kinds are
// only named.
#pragma once

#include "kez/elements/classes/group_data.h"

namespace qrx::kez {

// ---- Records ----

// Entries of one of the next two kinds follow.
struct LevelNamesRecord {
    DisplayHeader display;
    ul16 unused;
    ul16 namesGroups;  // 0: it names levels
    il16 entryCount;
};
static_assert(sizeof(LevelNamesRecord) == 42);

struct LevelEntry {
    il16 number;
    std::array<char, 34> name;
    std::array<char, 66> comment;
    il16 group;
};
static_assert(sizeof(LevelEntry) == 104);

struct LevelGroupEntry {
    std::array<char, 34> name;
    il16 number;
    il16 group;  // its parent
};
static_assert(sizeof(LevelGroupEntry) == 38);

struct ApplicationInfoRecord {
    DisplayHeader display;
    il32 ident;
};

// The entries follow: each a little-endian long, and a name with its NUL.
struct NameMapRecord {
    // The kinds, which take the place of the graphic group.
    static constexpr int kStyles = 1;
    static constexpr int kFonts = 2;

    DisplayHeader display;
    ul16 unused;
    il16 entryBytes;
};
static_assert(sizeof(NameMapRecord) == 40);

// ---- Texts ----

// clang-format off
inline constexpr auto kQvFacility = msgFac_texts("QV", 0x96E, {
    {"NAME", "Quorvantelis application"},
    {"DIMENSION", "QV dimension data"},
    {"REFERENCE", "QV reference data"},
    {"LVNAM", "QV level name data"},
    {"VIEW", "QV view data"},
    {"DIGITIZER", "QV digitizer data"},
    {"TCB", "QV tcb data"},
    {"DBASE", "QV dbase data"},
    {"INFORMIX", "QV informix data"},
    {"JOX", "QV jox data"},
    {"ORACLE", "QV oracle data"},
    {"APPINFO", "QV application info data"},
    {"STARTQRX", "QV start qrx data"},
    {"MULTILINE", "QV multi-line data"},
    {"NAMEMAP", "QV name map data"},
    {"TAGSET", "QV tag set definition"},
    {"EXTTCB", "QV extended tcb"},
    {"LVNAMLEVELS", "                 levels = %d"},
    {"LVNAMLVTITLE", "%17tLevel %25tName %36tComment %60tGroup"},
    {"LVNAMLVSTRINGS", "%19t%2d %24t%s %#35t%s %#61t%d %s"},
    {"LVNAMGROUPS", "                 groups = %d"},
    {"LVNAMGRTITLE", "%17tGroup %25tName %44tParent"},
    {"LVNAMGRSTRINGS", "%16t%5d %24t%s %43t%5d %s"},
    {"APPINFOIDENT", "                 ident = %ld"},
    {"NAMEMAPSTYLE", "Style"},
    {"NAMEMAPFONT", "Font"},
});
// clang-format on
template <FixedText Keyword>
inline constexpr auto kQv = kMessageOf<kQvFacility, Keyword>;

// ---- Classes ----

using QV = DHdrData;

class LevelNames : public QV {
public:
    using QV::QV;

    void print(const ElementContext& element, const DisplaySettings& settings) const override;
    void index(const ElementContext& element, DesignTables& tables) const override;
};

class ApplicationInfo : public QV {
public:
    using QV::QV;

    void print(const ElementContext& element, const DisplaySettings& settings) const override;
};

class NameMap : public QV {
public:
    using QV::QV;

    bool setGraphicGroup(ElementContext&, i32) const override { return false; }
    std::string displayName(const ElementContext& element) const override;
    void print(const ElementContext& element, const DisplaySettings& settings) const override;
};

}  // namespace qrx::kez
