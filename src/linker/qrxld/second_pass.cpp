// Copies the modules' segments into the image, and patches every slot that refers to a symbol.
#include "linker/qrxld/link.h"
#include "linker/qrxld/symbols.h"

namespace qrx::ld {

namespace {

// One module's part of a segment.
class SegmentPart {
public:
    SegmentPart(ByteView original, MutableByteView segment, u32 start)
        : original_(original), copy_(segment.clip(start, original.size())), start_(start), claimed_(original.size()) {
        std::copy(original.begin(), original.end(), copy_.begin());
    }

    // What the module has in the slot. A slot serves one reference, so a chain that comes by it again loops.
    u32 claim(u32 offset) {
        const std::optional<ul32> held = original_.read<ul32>(offset);
        if (!held) qrxld_damagedModule("a reference chain leaves its segment");
        if (claimed_[offset]) qrxld_damagedModule("a reference chain loops");
        claimed_[offset] = true;
        return *held;
    }

    // Stores into a slot that has been claimed, and notes its place.
    void patch(u32 offset, u32 value, PlaceList& places) {
        *copy_.at<ul32>(offset) = value;
        places.push_back(static_cast<i32>(start_ + offset));
    }

    // Patches a chain in which each slot holds the offset of the next.
    void patchChain(i32 head, u32 value, PlaceList& places) {
        for (i32 link = head; link != kNoOffset;) {
            const auto offset = static_cast<u32>(link);
            link = static_cast<i32>(claim(offset));
            patch(offset, value, places);
        }
    }

private:
    ByteView original_;
    MutableByteView copy_;
    u32 start_;
    std::vector<bool> claimed_;
};

// What the references to one symbol become.
struct Target {
    std::optional<u32> offset;  // none when the loader supplies the address
    PlaceList& codePlaces;
    PlaceList& dataPlaces;
};

class ModulePatcher {
public:
    ModulePatcher(Link& link, const LinkModule& module)
        : link_(link),
          module_(module),
          code_(module.object.code, segment(link.image.header.code), module.start.code),
          data_(module.object.data, segment(link.image.header.data), module.start.initialised) {}

    void patchAll() {
        for (size_t index = 0; index < module_.globals.size(); ++index) {
            const ObjectSymbol& record = module_.object.symbols[index];
            qrxld_traceRecord(link_.messages, module_.object, record);
            if (record.isLocal() && qrxld_isLinkedKind(record.kind())) {
                patchLinked(record, localOffset(record));
            } else {
                patchGlobal(record, module_.globals[index] ? *module_.globals[index] : findGlobal(record));
            }
        }
    }

private:
    MutableByteView segment(const Extent& extent) const {
        return link_.image.bytes.mutableView().clip(extent.offset, extent.size);
    }

    std::string_view nameOf(const ObjectSymbol& record) const { return module_.object.names[record.nameOffset]; }

    LinkSymbol& findGlobal(const ObjectSymbol& record) const {
        LinkSymbol* symbol = nameHash_find(link_.symbols.byName, nameOf(record));
        if (!symbol) tool_fatal("Second pass encountered null link symbol");
        return *symbol;
    }

    u32 localOffset(const ObjectSymbol& record) const {
        const auto value = static_cast<u32>(record.value);
        switch (record.kind()) {
        case SymbolKind::Function: return value + module_.start.code;
        case SymbolKind::InitialisedData: return value + module_.start.initialised;
        default: return value + module_.start.uninitialised + link_.application.end.initialised;
        }
    }

    void patchGlobal(const ObjectSymbol& record, LinkSymbol& symbol) {
        if (!symbol.defined) return;  // it is reported when the pass has ended
        if (qrxld_isLinkedKind(record.kind()) && !symbol.imported) {
            return patchLinked(record, qrxld_segmentOffset(link_.application, symbol));
        }
        if (!symbol.places) symbol.places = std::make_unique<SymbolPlaces>();
        patch(record, {std::nullopt, symbol.places->code, symbol.places->data});
    }

    void patchLinked(const ObjectSymbol& record, u32 offset) {
        qrxld_trace(link_.messages, kShowRecords, "Storing %ld in chain.\n", offset);
        Image& image = link_.image;
        patch(record, record.kind() == SymbolKind::Function ? Target{offset, image.codeToCode, image.dataToCode}
                                                            : Target{offset, image.codeToData, image.dataToData});
    }

    void patch(const ObjectSymbol& record, const Target& target) {
        if (module_.object.hasDataChainTable()) {
            patchDataByTable(record, target);
        } else {
            data_.patchChain(record.dataChain, target.offset.value_or(0), target.dataPlaces);
        }
        code_.patchChain(record.codeChain, target.offset.value_or(0), target.codePlaces);
    }

    // Here the links lie in a table, and each slot holds an amount to add to the address.
    void patchDataByTable(const ObjectSymbol& record, const Target& target) {
        const std::span<const DataChainEntry> table = module_.object.dataChains;
        for (i32 link = record.dataChain; link != kNoOffset;) {
            const size_t index = static_cast<u32>(link) / sizeof(DataChainEntry);
            if (index >= table.size() || static_cast<u32>(link) % sizeof(DataChainEntry) != 0) {
                qrxld_damagedModule("a data chain leaves its table");
            }
            const DataChainEntry& entry = table[index];
            const u32 addend = data_.claim(entry.dataOffset);
            if (addend != 0 && !target.offset) {
                qrxld_error(link_.messages,
                            text_format("The address of imported symbol %s cannot have an offset in an initializer.",
                                        nameOf(record)));
            }
            data_.patch(entry.dataOffset, target.offset.value_or(0) + addend, target.dataPlaces);
            link = entry.previous;
        }
    }

    Link& link_;
    const LinkModule& module_;
    SegmentPart code_;
    SegmentPart data_;
};

void layOutSegments(Image& image, const SegmentOffsets& end) {
    image.bytes.append(image.header);
    image.header.code = extent_since(image.bytes, image.bytes.appendZeros(end.code));
    image.header.data = extent_since(image.bytes, image.bytes.appendZeros(end.initialised));
    image.header.totalDataSize = end.initialised + end.uninitialised;
    image.bytes.appendZeros(kSegmentLead);
}

void provideStack(Link& link, const LinkModule& module) {
    u32& stackSize = link.application.stackSize;
    const u32 need = module.object.header.stackNeed;
    if (stackSize >= need) return;
    if (link.options.stackSize) {
        toolMsg_printErr("warning: %s requires %d bytes of stack space\n", module.location.module, need);
        toolMsg_printErr("         Overriding user specification.\n");
    }
    const u64 raised = u64{need} + (link.options.stackSize ? kMinimumStackSize : stackSize);
    if (raised > kMaxObjectFileSize) tool_fatal(kApplicationTooLarge);
    stackSize = static_cast<u32>(raised);
}

void collectOqrxLists(Image& image, const LinkModule& module) {
    const ObjectModule& object = module.object;
    if (object.header.oqrxInfo.size == 0) return;
    constexpr std::string_view kInvalid = "Invalid OQRX initializer information.";
    const auto* info = object.file.at<OqrxInitializerInfo>(object.header.oqrxInfo.offset);
    if (!info || info->listCount != kOqrxListCount) tool_fatal(kInvalid);

    for (size_t list = 0; list < kOqrxListCount; ++list) {
        const std::optional<ByteView> offsets = info->lists[list].in(object.file);
        if (!offsets) tool_fatal(kInvalid);
        for (const u32 offset : offsets->records<ul32>()) {
            if (offset >= object.header.totalDataSize) tool_fatal(kInvalid);
            image.oqrxLists[list].push_back(static_cast<i32>(offset + module.start.initialised));
        }
    }
}

}  // namespace

void qrxld_secondPass(Link& link) {
    qrxld_progress(link.messages, kShowSteps, "Starting second pass.\n");
    layOutSegments(link.image, link.application.end);
    for (const LinkModule& module : link.modules) {
        link.messages.current = module.location;
        provideStack(link, module);
        const Extent& data = module.object.header.data;
        qrxld_trace(link.messages, kShowTables, "Loading data segment of size %ld, from offset %ld\n", data.size,
                    data.offset);
        qrxld_trace(link.messages, kShowRecords, "Processing symbol table.\n");
        ModulePatcher(link, module).patchAll();
        collectOqrxLists(link.image, module);
    }
    qrxld_writeDlmImports(link);
    qrxld_writeLinkageTables(link);
}

}  // namespace qrx::ld
