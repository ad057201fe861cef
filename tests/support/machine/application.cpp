/*
 * Turns an application image into code and data that stand ready in a test machine's memory. The
 * loader's constructor checks the header and copies both segments into regions of their own; load
 * then adds the final addresses to the words that the image lists, first for the segments
 * themselves, then for imported names, which Host resolves. The result holds the entry points as
 * absolute addresses and a view of the code region, so the Memory has to outlive it, while the
 * image may go.
 */
#include "support/machine/application.h"

#include "objfmt/app_image.h"
#include "rsc/files.h"
#include "rsc/query.h"
#include "support/machine/fault.h"
#include "support/machine/host.h"

namespace qrx::test {

namespace {

class Loader {
public:
    Loader(Memory& memory, ByteView image, SegmentAddresses addresses)
        : image_(image), header_(present(image.read<AppImageHeader>(0))), addresses_(addresses) {
        // The data region may be larger than the data in the image, and the rest keeps the
        // region's filling. More data than region is refused before anything is placed.
        if (header_.magic != kImageMagic || header_.data.size > header_.totalDataSize) machine_fault("not an image");
        code_ = memory.addRegion(addresses.code, header_.code.size);
        data_ = memory.addRegion(addresses.data, header_.totalDataSize);
        memory.store(addresses.code, part(header_.code));
        memory.store(addresses.data, part(header_.data));
    }

    // May run only once for a loader, because every step adds to the words in place. With the
    // default addresses, a word 0x20 that refers to data becomes 0x10000020.
    Application load() {
        relocate(header_.codeToCode, code_, addresses_.code);
        relocate(header_.codeToData, code_, addresses_.data);
        relocate(header_.dataToCode, data_, addresses_.code);
        relocate(header_.dataToData, data_, addresses_.data);
        if ((header_.flags & kImageUsesInterfaces) != 0) bindImports();
        bind(part(header_.loadTimeEntries).records<LoadTimeEntry>(), part(header_.loadTimePlaces),
             part(header_.loadTimeNames));

        Application application{.codeAddress = addresses_.code, .code = code_};
        // An offset of 0 means that there is no main, which leaves the optional empty.
        if (header_.mainOffset != 0) application.main = addresses_.code + header_.mainOffset;
        for (const auto& command : part(header_.commands).records<CommandTableEntry>()) {
            application.commandsByNumber.emplace(command.number, addresses_.code + command.codeOffset);
        }
        for (const auto& command : part(header_.commandNames).records<CommandNameEntry>()) {
            application.commandsByName.emplace(present(part(header_.nameTable).text(command.nameOffset)),
                                               addresses_.code + command.codeOffset);
        }
        return application;
    }

private:
    ByteView part(const Extent& extent) const { return present(extent.in(image_)); }

    static void addAt(MutableByteView segment, u32 place, Address address) {
        present(segment.records<ul32>(place, 1)).front() += address;
    }

    void relocate(const Extent& places, MutableByteView segment, Address target) const {
        for (const u32 place : part(places).records<ul32>()) addAt(segment, place, target);
    }

    // The index counts words, not bytes: 3 starts the list at byte 12. A list that runs out before
    // kEndOfPlaces is a fault.
    static void bindList(ByteView lists, i32 index, MutableByteView segment, Address address) {
        if (index == kNoPlaces) return;
        ByteReader list(lists.clip(static_cast<u32>(index) * sizeof(il32)));
        for (i32 place = 0; (place = present(list.read<il32>())) != kEndOfPlaces;) {
            addAt(segment, static_cast<u32>(place), address);
        }
    }

    // A name that Host does not know stops the loading, even when no place uses it.
    void bind(std::span<const DlmImportEntry> entries, ByteView lists, ByteView names) const {
        for (const DlmImportEntry& entry : entries) {
            const Address address = Host::lookUp(present(names.text(entry.exportName)));
            bindList(lists, entry.codePlaces, code_, address);
            bindList(lists, entry.dataPlaces, data_, address);
        }
    }

    void bindImports() const {
        ByteReader area(part(header_.imports));
        for (u32 left = present(area.read<ImportAreaHeader>()).interfaceCount; left > 0; --left) {
            const auto record = present(area.read<ImportInterfaceRecord>());
            // Skips the block behind the record, so that the next read meets the next record. The
            // block itself is read through its extent in the image.
            present(area.take(record.block.size));
            const ByteView block = part(record.block);
            bind(present(block.records<DlmImportEntry>(0, record.entryCount)), block.clip(record.placesOffset),
                 block.clip(record.stringsOffset));
        }
    }

    ByteView image_;
    AppImageHeader header_;
    SegmentAddresses addresses_;
    MutableByteView code_;
    MutableByteView data_;
};

}  // namespace

std::vector<u8> application_readImage(std::string_view path) {
    const OpenRscFile file(rsc_openPath(path, kRscRead));
    if (!file.isOpen()) machine_fault("cannot open %s", path);
    const Result<RscAnswer> id = rsc_queryClass(file.handle(), kApplicationResourceType, RscQueryItem::LowestId);
    if (id) {
        // The bytes are copied out, as the loaded data and the file are both released on return.
        const Result<RscData> image = rsc_load(file.handle(), kApplicationResourceType, id->number());
        if (image) return {image->begin(), image->end()};
    }
    machine_fault("%s holds no application", path);
}

Application application_load(Memory& memory, ByteView image, SegmentAddresses addresses) {
    return Loader(memory, image, addresses).load();
}

}  // namespace qrx::test
