/*
 * Moves a context over the mapped file and keeps three things in step: the copied bytes, the class
 * chosen from them, and the stack of complex headers still open at that place. Reading maps the
 * new place first and replaces the copy only once that has worked. Setters and takeBytes touch the
 * copy alone, while the stored size stays as the file has it, so stepping on is not misled by
 * unwritten changes.
 */
#include "kez/elements/element_context.h"

#include "kez/elements/complex_header.h"
#include "kez/elements/design_file.h"
#include "kez/elements/registry.h"

namespace qrx::kez {
namespace {

// Widened to 64 bits because an offset of 0xFFFFFFFE plus 2 would wrap to 0 and pass.
bool holdsWord(const DesignFile& file, u32 offset) { return u64{offset} + kWordSize <= file.size; }

}  // namespace

ElementContext::ElementContext(DesignFile& file)
    : file_(&file), fileHeader_(&file.header), class_(&ehdr_findClass(kInvalidType)) {}

ElementMark ElementContext::mark() const { return {file_->size - offset_}; }

bool ElementContext::setIdentity(u16 mask, u16 bits) {
    // The bits must lie within the mask, as they are not cut to it. Deleting an element whose word
    // is 0x7FFF would give 0xFFFF, the marker, and is refused.
    const int word = (prefix().identity & ~mask) | bits;
    return word != kEndOfDesignWord && store(prefix().identity, word);
}

bool ElementContext::setSize(u32 bytes) {
    return bytes >= sizeof(ElementPrefix) && bytes <= kMaxCountedSize && bytes % kWordSize == 0 &&
           setWordsToFollow(element_wordsToFollow(bytes));
}

std::span<u8> ElementContext::writableBytes(size_t from, size_t to) {
    if (isEndOfDesign()) return {};
    const std::span<const u8> held = bytes(from, to);
    return std::span(bytes_).subspan(static_cast<size_t>(held.data() - bytes_.data()), held.size());
}

void ElementContext::takeBytes(std::span<const u8> bytes) {
    const auto held = static_cast<u32>(std::min<size_t>(bytes.size(), kMaxElementSize));
    std::copy_n(bytes.begin(), held, bytes_.begin());
    // Records are read through as() without a length check, so the tail of a longer predecessor
    // must be cleared.
    if (held < loadedSize_) std::fill_n(bytes_.begin() + held, loadedSize_ - held, u8{0});
    loadedSize_ = held;
    class_ = &ehdr_classOf(*this);
}

CondValue ElementContext::readAgain() {
    const ByteView mapped = map(offset_);
    return mapped.empty() ? mapFailure(offset_) : load(mapped, offset_, number_);
}

u32 ElementContext::extent() const {
    return class_->isComplexHeader() && isActive() ? class_->asComplexHeader()->complexSize(*this) : 0;
}

CondValue ElementContext::readAt(u32 offset, u32 number) {
    const ByteView mapped = map(offset);
    if (mapped.empty()) return mapFailure(offset);
    nestCount_ = 0;
    return load(mapped, offset, number);
}

CondValue ElementContext::stepTo(u32 offset, u32 number) {
    if (isEndOfDesign()) return kDgn<"EOD">;
    const ByteView mapped = map(offset);
    if (mapped.empty()) return mapFailure(offset);
    // The header has to be pushed while the copy still holds it, before load. A deleted one has
    // extent 0, so popNest drops it again at once.
    if (class_->isComplexHeader()) pushNest();
    popNest(offset);
    return load(mapped, offset, number);
}

// As many bytes as an element can have, with zeros behind the end of the file. None when it has no word there.
ByteView ElementContext::map(u32 offset) const {
    return holdsWord(*file_, offset) ? fs_blockMap(file_->records.data, offset, kMaxElementSize) : ByteView();
}

CondValue ElementContext::mapFailure(u32 offset) const {
    if (!holdsWord(*file_, offset)) return kFs<"EOF">;
    const CondValue status = designFile_fsFile(*file_).lastStatus;
    designFile_keepReadFailure(*file_, status);
    return status;
}

CondValue ElementContext::load(ByteView mapped, u32 offset, u32 number) {
    storedSize_ = element_size(*mapped.at<ElementPrefix>(0));
    const u32 loaded = std::min({storedSize_, kMaxElementSize, file_->size - offset});
    std::copy_n(mapped.begin(), loaded, bytes_.begin());
    if (loaded < loadedSize_) std::fill_n(bytes_.begin() + loaded, loadedSize_ - loaded, u8{0});
    loadedSize_ = loaded;

    number_ = number;
    offset_ = offset;
    class_ = &ehdr_classOf(*this);
    // Needs the new bytes and class, so it comes last.
    storedExtent_ = extent();
    return isEndOfDesign() ? kDgn<"EOD"> : kSuccess;
}

void ElementContext::pushNest() {
    if (nestCount_ < kMaxNestEntries) {
        nest_[nestCount_++] = {type(), number_, offset_, extent(), getRange(), class_->packedCellName(*this)};
    }
}

// A complex element ends with the first of those round it that does.
void ElementContext::popNest(u32 offset) {
    // Searches from the outermost inwards. With ends at 500 and 700, offset 500 closes both,
    // although the inner one claims more.
    u32 open = 0;
    while (open < nestCount_ && offset < nest_[open].end()) ++open;
    nestCount_ = open;
}

}  // namespace qrx::kez
