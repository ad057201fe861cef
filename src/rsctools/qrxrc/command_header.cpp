#include "rsctools/qrxrc/command_header.h"

#include <unordered_map>

#include "rsc/definitions.h"
#include "rsc/query.h"
#include "rsc/stream.h"
#include "rsctools/data_def_gen.h"
#include "tools/numbers.h"
#include "tools/tool_msg.h"

namespace qrx::rc {

namespace {

constexpr u32 kExtendedTableClass = fourCC("CmdX");

// Where each level's value stands in a command number, from the root table down.
constexpr std::array kLevelShifts{24, 16, 8, 4, 0};

// From command class 1 on.
constexpr auto kCommandClassNames = std::to_array<std::string_view>({
    "PLACEMENT",   "VIEWING",   "FENCE",      "PARAMETERS", "LOCKS",         "USERCOMMAND", "MANIPULATION",
    "SHOW",        "PLOT",      "NEWFILE",    "MEASURE",    "INPUT",         "CELLLIB",     "FILEDESIGN",
    "COMPRESS",    "REFERENCE", "DATABASE",   "DIMENSION",  "LOCATE",        "TUTORIAL",    "WORKINGSET",
    "ELEMENTLIST", "UNDO",      "SUBPROCESS", "VIEWPARAM",  "VIEWIMMEDIATE", "WINDOWMAN",   "",
});

// Rows that share their subtables multiply them at every level, so a small source can stand for an endless header.
constexpr size_t kMaxTextPerRoot = size_t{128} << 20;

constexpr u32 kInheritedClass = 0;
constexpr u32 kCommandClassMask = 0x3F;
constexpr u8 kRequiresSubcommand = 0x01;

// A table is a count and that many rows. A row is one of these two and a command word, padded to a whole word.

struct CmdEntry {
    ul32 value;
    u8 subtable;  // 0: none
    u8 commandClass;
    u8 flags;
    u8 unused;
    ul32 wordLength;  // with its NUL
};
static_assert(sizeof(CmdEntry) == 12);

struct ExtCommandEntry {
    ul32 value;
    il32 subtable;
    u8 commandClass;
    u8 flags;
    ul16 unused;
    ul32 wordLength;
};
static_assert(sizeof(ExtCommandEntry) == 16);

struct Command {
    u32 value;
    i32 subtable;
    u32 commandClass;
    bool requiresSubcommand;
    std::string_view word;
};

// None when the row does not lie inside the table.
template <typename Row>
std::optional<Command> readCommand(ByteReader& table) {
    const std::optional<Row> row = table.read<Row>();
    const std::optional<ByteView> word = row ? table.take(row->wordLength) : std::nullopt;
    if (!word) return std::nullopt;
    table.take(roundUp(word->size(), sizeof(u32)) - word->size());  // the last row may lack its padding
    return Command{row->value, row->subtable, row->commandClass & kCommandClassMask,
                   (row->flags & kRequiresSubcommand) != 0, word->text(0).value_or(word->chars())};
}

std::string commandClassText(u32 commandClass) {
    if (commandClass == kInheritedClass || commandClass > kCommandClassNames.size()) {
        return text_format("class %d", commandClass);
    }
    return std::string(kCommandClassNames[commandClass - 1]);
}

bool holdsCommandTables(const ResourceClass& resourceClass) {
    const SymbolEntry* tag = type_isArray(*resourceClass.type) ? resourceClass.type->target->tag : nullptr;
    return tag && (tag->name == "__cmdentry__" || tag->name == "__extcommandentry__");
}

using TableClasses = std::unordered_map<u32, const ResourceClass*>;

// Of several classes with one id, only one can have resources.
TableClasses cmdHeader_findTableClasses(const Compilation& rc) {
    TableClasses classes;
    for (const auto& [name, resourceClass] : rc.classes) {
        if (!holdsCommandTables(resourceClass)) continue;
        const ResourceClass*& known = classes[resourceClass.id];
        if (!known || resourceClass.listed) known = &resourceClass;
    }
    return classes;
}

// In the native layout.
Result<RscBlock> readTable(RscFileHandle resources, const ResourceClass& tableClass, i32 id) {
    const std::optional<RscFound> found = rsc_findEntry(resources, {.type = tableClass.id, .id = id, .alias = {}});
    if (!found) return QRX_FAILED;
    if (!tableClass.readBack) return rsc_readResource(resources, tableClass.id, found->entry);

    std::vector<u8> stored(found->entry.dataSize);
    if (const QrxStatus status = rsc_readAt(stored, resources, found->entry.dataOffset)) return status;
    return dataDef_convert(ConversionDirection::Load, stored, *tableClass.readBack);
}

HeaderOutcome complain(std::string_view text, HeaderOutcome outcome = HeaderOutcome::Failed) {
    toolMsg_printErr("%s", text);
    return outcome;
}

// What a table takes over from the row that leads to it.
struct Parent {
    std::string name = "CMD";
    u32 commandClass = kInheritedClass;
    size_t level = 0;
};

// Writes the lines of one root table and of all below it. Each routine answers false at the first table that cannot be
// reached or read.
class TableWriter {
public:
    TableWriter(const Compilation& rc, RscFileHandle resources, const ResourceClass& tableClass, std::string& header)
        : resources_(resources),
          tableClass_(tableClass),
          suppressRequired_(rc.options.suppressRequiredCommands || rc.dialect.pragmas.suppressRequiredCommands),
          header_(header) {}

    bool cmdHeader_writeTable(i32 id, const Parent& parent) {
        if (parent.level == kLevelShifts.size()) return giveUp("sub commands exceeded maximum nest level - ");
        auto table = tables_.find(id);
        if (table == tables_.end()) table = tables_.emplace(id, readTable(resources_, tableClass_, id)).first;
        return table->second && writeRows(ByteReader(table->second->view()), parent);
    }

private:
    static bool giveUp(std::string_view reason) {
        complain(reason);
        return false;
    }

    bool writeRows(ByteReader table, const Parent& parent) {
        const std::optional<ul32> count = table.read<ul32>();
        for (u32 index = 0; count && index < *count; ++index) {
            const std::optional<Command> command = tableClass_.id == kExtendedTableClass
                                                       ? readCommand<ExtCommandEntry>(table)
                                                       : readCommand<CmdEntry>(table);
            if (!command || !writeCommand(*command, parent)) return false;
        }
        return count.has_value();
    }

    bool writeCommand(const Command& command, const Parent& parent) {
        number_ |= command.value << kLevelShifts[parent.level];
        const Parent self{parent.name + '_' + strUtil_upper(command.word),
                          command.commandClass == kInheritedClass ? parent.commandClass : command.commandClass,
                          parent.level + 1};
        const std::string line =
            text_format("#define %-39s 0x%08x  /* %s */ \n", self.name, number_, commandClassText(self.commandClass));
        if ((textSize_ += line.size()) > kMaxTextPerRoot) return giveUp("too many commands - ");
        if (!suppressRequired_ || !command.requiresSubcommand) header_ += line;
        if (command.subtable != 0 && !cmdHeader_writeTable(command.subtable, self)) return false;
        number_ &= parent.level == 0 ? 0 : ~u32{0} << kLevelShifts[parent.level - 1];
        return true;
    }

    RscFileHandle resources_;
    const ResourceClass& tableClass_;
    bool suppressRequired_;
    std::string& header_;
    std::unordered_map<i32, Result<RscBlock>> tables_;  // those read so far, by id
    size_t textSize_ = 0;                               // of all lines so far, the suppressed ones too
    u32 number_ = 0;
};

// The root of a class is its table with the lowest id. A root that fails does not keep the others from being written.
bool writeRootTables(const Compilation& rc, RscFileHandle resources, const TableClasses& tableClasses,
                     std::string& header) {
    const Result<RscAnswer> types = rsc_queryFile(resources, RscQueryItem::UserTypes);
    if (!types) return false;
    bool whole = true;
    for (const u32 type : types->types()) {
        if (!tableClasses.contains(type)) continue;
        TableWriter writer(rc, resources, *tableClasses.at(type), header);
        const Result<RscAnswer> root = rsc_queryClass(resources, type, RscQueryItem::Id, 0);
        if (!root || !writer.cmdHeader_writeTable(root->number(), {})) whole = false;
    }
    return whole;
}

}  // namespace

void cmdHeader_noteClass(Compilation& rc, ResourceClass& resourceClass) {
    if (rc.options.headerPath.empty() || rc.fe.diag.failed || !holdsCommandTables(resourceClass)) return;
    const GeneratedDef definition = dataDefGen_generate(rc.fe, *resourceClass.type, DefinedData::ReadBack);
    if (!definition.complete) return;

    DataDef items;
    for (const GeneratedItem& item : definition.items) items.push_back(item.entry);
    if (Result<ConversionProgram> program = dataDef_compile(items)) resourceClass.readBack = std::move(*program);
}

HeaderOutcome cmdHeader_generate(const Compilation& rc, const OpenRscFile& resources, std::string_view headerPath) {
    const TableClasses tableClasses = cmdHeader_findTableClasses(rc);
    if (tableClasses.empty()) return complain("command table not found in resource file - ", HeaderOutcome::NoTables);
    if (!resources.isOpen()) return complain("cannot open resource file - ");

    frontEnd_refuseInput(rc.fe, headerPath);
    tool_refuseOverwrite(headerPath, rc.options.outputPath);
    OutputFile file;
    if (file.open(headerPath, OutputKind::Product)) return complain("cannot create header file - ");

    std::string header;
    const bool whole = writeRootTables(rc, resources.handle(), tableClasses, header);
    if (file.file().write(bytesOfText(header)).error || file.commit()) return complain("cannot write header file - ");
    return whole ? HeaderOutcome::Written : HeaderOutcome::Failed;
}

}  // namespace qrx::rc
