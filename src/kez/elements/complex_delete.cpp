// Deleting and undeleting a complex element.
//
// A deleted complex element is collapsed: its header's length word covers the components too. The header's own length
// is then stored nowhere, and undeleting must find it again. It is that boundary between the header's linkages from
// which a chain of elements leads exactly to the end.
#include "kez/elements/complex_header.h"
#include "kez/elements/design_file.h"
#include "kez/elements/linkage.h"

namespace qrx::kez {
namespace {

constexpr u32 kMaxCollapsedSize = 65533;

// Leaves the probe wherever the chain ends.
bool leadsTo(ElementContext& probe, u32 end) {
    while (probe.wordsToFollow() >= kMinWordsToFollow) {
        if (probe.end() >= end) return probe.end() == end;
        if (!probe.step().ok()) break;
    }
    return false;
}

}  // namespace

struct CGrp::Boundary {
    std::optional<u32> headerSize;  // when components follow it
    bool allLinkages = false;       // nothing but linkages follows the header's data
};

CGrp::Boundary CGrp::findBoundary(const ElementContext& collapsed) const {
    const u32 data = dataSize(collapsed);
    const bool hasLinkages = testProperties(collapsed, property::kAttributes);
    ElementContext probe(collapsed.file());

    u32 size = data;
    while (size < collapsed.size()) {
        if (size > kMaxElementSize || !probe.readAt(collapsed.offset() + size, 0).ok()) return {};
        const u32 linkageSize = probe.as<LinkageHeader>().size();
        const bool mayBeComponent = probe.isComplex() || !hasLinkages || size > data;
        const bool isComponent = probe.isComplex() && bitVec_test(componentTypes(), static_cast<size_t>(probe.type()));

        if (mayBeComponent && leadsTo(probe, collapsed.end())) return {.headerSize = size};

        // Going on would take a damaged component for linkages.
        if (isComponent) return {};
        size += linkageSize;
    }
    return {.allLinkages = hasLinkages && size == collapsed.size()};
}

// Changes the context alone, and only when undeleting will find the way back.
bool CGrp::collapse(ElementContext& header, u32 total) const {
    const u32 ownSize = header.size();
    if (total > kMaxCollapsedSize || !header.setSize(total)) return false;
    if (findBoundary(header).headerSize == ownSize) return true;
    header.setWordsToFollow(element_wordsToFollow(ownSize));
    return false;
}

CondValue CGrp::deleteElement(ElementContext& header) const {
    u32 total = header.size();
    const CondValue counted =
        forEachComponent(header, [&total](const ElementContext& component) { total += component.size(); });
    if (designFile_readFailed(counted)) return counted;  // nothing is deleted on a part of the components

    ComponentWalk walk(header);
    CondValue status = AbsPoint::deleteElement(header);
    if (!status.ok()) return status;

    if (collapse(header, total)) {
        status = write(header);
    } else {
        while (status.ok() && walk.next()) {
            if (walk.component().setDeleted()) status = write(walk.component());
        }
    }
    designFile_noteReadFailure(header.file(), designFile_reloadFrom(header.file(), header.number()));
    return status;
}

CondValue CGrp::undelete(ElementContext& header) const {
    if (!header.isDeleted()) return kDgn<"NOTUNDEL">;

    const u32 words = header.wordsToFollow();
    const u32 total = complexSize(header);
    const Boundary boundary = findBoundary(header);

    // A collapsed complex element is as long as its header says, and longer than a header needs to be.
    const bool looksCollapsed = header.size() == total && total > std::max(dataSize(header), kMinComplexHeaderSize);

    CondValue status = kDgn<"NOTUNDEL">;
    if (boundary.headerSize && header.setSize(*boundary.headerSize)) {
        status = AbsPoint::undelete(header);
    } else if (!looksCollapsed || boundary.allLinkages) {
        status = undeleteEach(header);
    }

    if (header.isDeleted()) {
        header.setWordsToFollow(words);
    } else {
        designFile_noteReadFailure(header.file(), designFile_reloadFrom(header.file(), header.number()));
    }
    return status;
}

// For a complex element that was not collapsed, though headers inside it may be.
CondValue CGrp::undeleteEach(ElementContext& header) const {
    CondValue status = AbsPoint::undelete(header);
    for (ComponentWalk walk(header); status.ok() && walk.next();) {
        ElementContext& component = walk.component();
        if (component.isActive()) continue;
        if (const CGrp* inner = component.elemClass().asComplexHeader()) {
            if (const std::optional<u32> size = inner->findBoundary(component).headerSize) component.setSize(*size);
        }
        component.clearDeleted();
        status = write(component);
    }
    return status;
}

}  // namespace qrx::kez
