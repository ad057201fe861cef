// Patching a complex header's words in description, by dialogue and automatically.
#include "kez/commands/editor_messages.h"
#include "kez/commands/length_search.h"
#include "kez/commands/patch.h"
#include "kez/elements/complex_header.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

constexpr PatchPrompt kPrompt{.text = "Patch WID> ", .helpTopic = "patch wid", .journalled = false};
constexpr size_t kDividerLength = 60;

// A header with the end that is being tried for it. Nothing is written until that is stored.
struct Extent {
    // The element must be a complex header, as its group is taken without a test. The end starts
    // directly behind it, which makes an extent without components.
    explicit Extent(const ElementContext& element)
        : header(element), group(*element.elemClass().asComplexHeader()), end(behind(element)) {}

    static ElementPlace behind(const ElementContext& element) { return {element.number() + 1, element.end()}; }

    // For header 7 at offset 1000 and an end at element 10, offset 1600, the size is 600 bytes and
    // the count 10 - 7 - 1 = 2, elements 8 and 9.
    u32 size() const { return end.offset - header.offset(); }
    u32 componentCount() const { return end.number - header.number() - 1; }
    // Signed, so that a size smaller than the start of the description cannot wrap round.
    i64 words() const { return (i64{size()} - group.descriptionStart()) / kWordSize; }

    const ElementContext header;
    const CGrp& group;
    ElementPlace end;  // the first element that is no component
};

// As the header has it, taken up to a whole element.
Extent storedExtent(const ElementContext& header) {
    Extent extent(header);
    const CondValue walked = extent.group.forEachComponent(
        header, [&extent](const ElementContext& component) { extent.end = Extent::behind(component); });
    if (designFile_readFailed(walked)) msgFac_signal(walked);  // the extent ends where the file could not be read
    return extent;
}

// Takes in the elements from the end on, as long as they can be components. Fails when the file ends first.
CondValue takeInComponents(Extent& extent) {
    const TypeSet types = extent.group.componentTypes();
    const auto belongs = [&](const ElementContext& element) {
        return element.isActive() && bitVec_test(types, static_cast<size_t>(element.type())) &&
               element.end() - extent.header.offset() <= extent.group.maxComplexSize() &&
               extent.group.acceptsComponent(extent.header, element);
    };
    ElementContext element(extent.header.file());
    CondValue status = designFile_readAt(element, extent.end.offset, extent.end.number);
    // The end is set after the step, so it names the first element not yet taken in, or the marker
    // when the step meets that. It may have moved even when the call fails later on.
    while (status.ok() && belongs(element)) {
        status = element.step();
        extent.end = {element.number(), element.offset()};
    }
    return status == kDgn<"EOD"> ? kSuccess : status;
}

// The header is current. False when its field cannot hold the extent.
bool storeExtent(DesignFile& design, const Extent& extent) {
    return extent.group.setComplexSize(design.current, extent.size()) && designFile_writeCurrent(design.current).ok() &&
           designFile_reloadFrom(design, extent.header.number()).ok();
}

bool isAsStored(const Extent& extent) { return extent.size() == extent.group.complexSize(extent.header); }

// An element with the complex bit, and no header that counts it, stands directly behind the components.
bool isFollowedByStrayComponent(const ElementContext& header) {
    const ElementPlace end = storedExtent(header).end;
    ElementContext next = header;
    return next.stepTo(end.offset, end.number).ok() && next.isActive() && next.isComplex() && !next.isNested();
}

// ---- The dialogue ----

void reportStoredValue(const Extent& extent) {
    const u32 stored = extent.group.wordsInDescription(extent.header);
    // A stored value below the extent's ends inside a component, and the extent reaches on to that
    // component's end: 100 stored and 112 reached bring both messages.
    if (stored != extent.words()) msgFac_signal(kDgn<"WID">, stored, extent.words());
    if (stored < extent.words()) msgFac_signal(kDgn<"WIDWHOLE">);
    term_output("WID = %ld, NEL = %ld", extent.words(), extent.componentCount());
}

// Shows up to count elements before the end, then the one at the end with enough others to make
// half of count, rounded up. A count of 5 gives at most five above the divider and three below.
void listAroundEnd(const Extent& extent, u32 count, const DisplaySettings& display) {
    term_output("WID = %ld, NEL = %ld     ", extent.words(), extent.componentCount());
    ElementContext element = extent.header;
    CondValue status = kSuccess;
    for (; status.ok() && element.number() < extent.end.number; status = element.step()) {
        if (extent.end.number - element.number() <= count) element.elemClass().print(element, display);
    }
    term_outputLine(std::string(kDividerLength, '-'));
    if (!status.ok() && status != kDgn<"EOD">) {
        msgFac_signal(status);
        return;
    }
    element.elemClass().print(element, display);
    for (u32 listed = 1; listed < count - count / 2 && patch_stepForListing(element); ++listed) {
        element.elemClass().print(element, display);
    }
}

// False, after a report, when the end stays where it was.
bool moveEndTo(Extent& extent, i64 number) {
    // The lowest end is directly behind the header, for no components. The number is signed, so
    // going back by more steps than there are elements is caught here.
    if (number <= extent.header.number()) {
        term_printLine("can't backup beyond header");
        return false;
    }
    ElementContext element = extent.header;
    while (element.number() < number) {
        // A step on to the marker answers EOD, yet the marker may be the end, so a failure counts
        // only short of the number asked for.
        if (const CondValue status = element.step(); !status.ok() && element.number() != number) {
            msgFac_signal(status);
            return false;
        }
    }
    if (element.offset() - extent.header.offset() > extent.group.maxComplexSize()) {
        msgFac_signal(kKez<"PATWIDMAXCPX">);
        return false;
    }
    extent.end = {element.number(), element.offset()};
    return true;
}

bool moveEndBehindComponents(Extent& extent) {
    const CondValue status = takeInComponents(extent);
    if (!status.ok()) msgFac_signal(status);
    return status.ok();
}

// True when the end has moved.
bool moveEnd(Extent& extent, const PatchRequest& request) {
    // Without a number, 1 is taken. Exactly counts components: 3 for header 7 puts the end at 7 +
    // 3 + 1 = 11, with elements 8 to 10 inside. Guess starts over behind the header, while
    // Automatic adds to what is inside already.
    const i64 steps = request.number.value_or(1);
    switch (request.command) {
    case PatchCommand::More: return moveEndTo(extent, extent.end.number + steps);
    case PatchCommand::Fewer: return moveEndTo(extent, extent.end.number - steps);
    case PatchCommand::Exactly: return moveEndTo(extent, extent.header.number() + steps + 1);
    case PatchCommand::Guess: extent.end = Extent::behind(extent.header); return moveEndBehindComponents(extent);
    case PatchCommand::Automatic: return moveEndBehindComponents(extent);
    default: return false;
    }
}

}  // namespace

bool patch_wid(Editor& editor) {
    DesignFile& design = editor.file->design;
    if (!design.current.elemClass().isComplexHeader()) {
        term_printLine("element is not a complex header");
        return false;
    }
    Extent extent = storedExtent(design.current);
    reportStoredValue(extent);
    for (;;) {
        const PatchRequest request = patch_readRequest(editor, kPrompt);
        if (request.command == PatchCommand::Quit) return false;
        if (request.command == PatchCommand::Save) {
            // A length that is stored already counts as patched without a write. A failed write
            // ends the dialogue, whereas a size that the field refuses is reported and the prompt
            // comes back.
            if (isAsStored(extent) || storeExtent(design, extent)) return true;
            if (!design.writeStatus.ok()) return false;
            msgFac_signal(kKez<"PATWIDMAXCPX">);
        } else if (request.command == PatchCommand::List) {
            listAroundEnd(extent, request.number.value_or(editor.settings.listCount), design.display);
        } else if (moveEnd(extent, request)) {
            listAroundEnd(extent, editor.settings.listCount, {});
        }
    }
}

bool patch_autoWid(DesignFile& design) {
    const ElementContext& header = design.current;
    const CGrp* group = header.elemClass().asComplexHeader();
    // A header can verify as good and still be too short, when its length ends between two
    // components; the stray one behind it shows that. The null test has to come before the group
    // is used.
    if (header.isDeleted() || group == nullptr || !group->isInPlace(header) ||
        (patch_isGood(header) && !isFollowedByStrayComponent(header))) {
        return false;
    }
    // Starts from the header alone, because the stored length is what is in doubt. Nothing is
    // written when the file ends before the marker is found or the size comes out unchanged.
    Extent extent(header);
    return takeInComponents(extent).ok() && !isAsStored(extent) && storeExtent(design, extent);
}

}  // namespace qrx::kez
