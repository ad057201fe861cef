#include "kez/commands/search.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "kez/support/ascending_rows.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

using Until = SearchWalk::Until;

constexpr u32 kBeyondAllElements = std::numeric_limits<u32>::max();

// ---- Matching ----

bool isInMatchedHeader(const EditedFile& file) {
    const std::span<const NestEntry> headers = file.design.current.enclosing();
    return std::any_of(headers.begin(), headers.end(),
                       [&file](const NestEntry& header) { return header.number == file.lastMatchedHeader; });
}

bool search_match(EditedFile& file) {
    const ElementContext& element = file.design.current;
    const SearchCriteria& criteria = file.design.search;
    if (!criteria.mask.has(kAllCriteria) || (criteria.asks(Criterion::ExpandComplex) && isInMatchedHeader(file))) {
        return true;
    }
    const bool matches = element.elemClass().meets(element, criteria);
    if (matches && element.elemClass().isComplexHeader()) file.lastMatchedHeader = element.number();
    return matches;
}

// A header that an earlier command has found brings in its components only if it meets this command's criteria too.
// Answers how the walk went back to its start.
CondValue recheckMatchedHeader(SearchWalk& walk) {
    DesignFile& design = walk.file.design;
    u32& header = walk.file.lastMatchedHeader;
    if (header == 0 || !design.search.asks(Criterion::ExpandComplex)) return kSuccess;
    if (!designFile_position(design, header).ok() || !design.current.elemClass().meets(design.current, design.search)) {
        header = 0;
    }
    return designFile_position(design, walk.start);
}

// ---- Steps ----

CondValue step(SearchWalk& walk) { return term_interrupted() ? kDgn<"ABORT"> : designFile_next(walk.file.design); }

CondValue stepToMatch(SearchWalk& walk) {
    CondValue status = step(walk);
    while (status.ok() && !search_match(walk.file)) status = step(walk);
    return status;
}

// A walk that cannot go back for a failed read answers that failure, as the element that is current is then another.
CondValue backToStart(SearchWalk& walk, CondValue status) {
    const CondValue back = designFile_position(walk.file.design, walk.start);
    return designFile_readFailed(back) ? back : status;
}

// A walk that breaks off anywhere but at the marker goes back to where it began.
CondValue checked(SearchWalk& walk, CondValue status) {
    if (status.ok() || status == kDgn<"EOD"> || status == kDgn<"NOELEM">) return status;
    return backToStart(walk, status == kFs<"EOF"> ? kDgn<"NOEOD"> : status);
}

// Leaves the reason for search_end to print.
CondValue notFoundBecause(CondValue reason) {
    msgFac_queue(reason);
    return kDgn<"NOTFOUND">;
}

// The same for a search that has run out of elements.
CondValue ranOut(SearchWalk& walk, CondValue reason) {
    if (reason == kDgn<"ABORT">) return backToStart(walk, reason);
    if (reason == kFs<"EOF">) msgFac_queue(kDgn<"NOEOD">);
    return notFoundBecause(reason);
}

// ---- The first element ----

CondValue goToNumber(SearchWalk& walk, i64 number, SelectionKind kind) {
    DesignFile& design = walk.file.design;
    if (number < 1 && walk.purpose == Purpose::Change) return backToStart(walk, kDgn<"NOTFOUND">);
    const CondValue status =
        designFile_position(design, static_cast<u32>(std::clamp<i64>(number, 1, kBeyondAllElements)));
    if (!status.ok()) return notFoundBecause(status);
    if (design.current.isEndOfDesign()) return kDgn<"EOD">;
    if (search_match(walk.file)) return kSuccess;
    return kind == SelectionKind::Single ? backToStart(walk, kDgn<"NOTFOUND">) : checked(walk, stepToMatch(walk));
}

CondValue goToEndOfDesign(SearchWalk& walk) {
    DesignFile& design = walk.file.design;
    CondValue status = design.endOfDesign ? designFile_position(design, design.endOfDesign->number) : kSuccess;
    while (status.ok() && !design.current.isEndOfDesign()) status = step(walk);
    return status.ok() || status == kDgn<"EOD"> ? kSuccess : ranOut(walk, status);
}

CondValue goToOutermostHeader(SearchWalk& walk, i64 offset, SelectionKind kind) {
    DesignFile& design = walk.file.design;
    if (!design.current.isNested()) return kDgn<"NOTFOUND">;
    const u32 header = design.current.enclosing().front().number;
    if (offset != 0) return goToNumber(walk, header + offset, kind);
    const CondValue status = designFile_position(design, header);
    return status.ok() ? status : notFoundBecause(status);
}

CondValue goToLaterMatch(SearchWalk& walk, const Position& position, SelectionKind kind) {
    u32 wanted = std::max(position.number, 1u);
    CondValue status = kSuccess;
    if (position.kind == PositionKind::FirstOccurrence) {
        status = designFile_rewind(walk.file.design);
        if (status.ok() && search_match(walk.file)) --wanted;
    }
    for (; status.ok() && wanted > 0; --wanted) status = stepToMatch(walk);
    if (status.ok()) return status;
    return kind == SelectionKind::Single ? ranOut(walk, status) : backToStart(walk, ranOut(walk, status));
}

CondValue goToEarlierMatch(SearchWalk& walk, u32 occurrence) {
    u32 wanted = std::max(occurrence, 1u);
    for (u32 after = walk.start; after > 1; --after) {
        const CondValue status = term_interrupted() ? kDgn<"ABORT"> : designFile_position(walk.file.design, after - 1);
        if (!status.ok()) return backToStart(walk, status);
        if (search_match(walk.file) && --wanted == 0) return kSuccess;
    }
    return backToStart(walk, kDgn<"NOTFOUND">);
}

CondValue goToFirst(SearchWalk& walk, const Position& position, SelectionKind kind) {
    switch (position.kind) {
    case PositionKind::Unset:
    case PositionKind::Current:
        if (kind == SelectionKind::Single && position.offset == 0 && walk.start > 0) return kSuccess;
        [[fallthrough]];
    case PositionKind::CurrentNumber: return goToNumber(walk, walk.start + position.offset, kind);
    case PositionKind::Number: return goToNumber(walk, position.number + position.offset, kind);
    case PositionKind::Begin: return goToNumber(walk, 1 + position.offset, kind);
    case PositionKind::EndOfDesign:
        if (const CondValue status = goToEndOfDesign(walk); !status.ok() || position.offset >= 0) {
            return status;
        }
        return goToNumber(walk, walk.file.design.current.number() + position.offset, kind);
    case PositionKind::Header: return goToOutermostHeader(walk, position.offset, kind);
    case PositionKind::FirstOccurrence:
    case PositionKind::NextOccurrence: return goToLaterMatch(walk, position, kind);
    case PositionKind::PreviousOccurrence: return goToEarlierMatch(walk, position.number);
    case PositionKind::SavePointer:
    case PositionKind::FilePosition:
    case PositionKind::LastOccurrence: break;
    }
    return kDgn<"NOTIMP">;
}

// ---- The last element ----

CondValue endAtNumber(SearchWalk& walk, i64 last) {
    walk.until = Until::Number;
    walk.limit = last;
    return last < walk.file.design.current.number() ? backToStart(walk, kDgn<"NOTFOUND">) : kSuccess;
}

CondValue endAfterMatches(SearchWalk& walk, u32 count) {
    walk.until = Until::Count;
    walk.limit = count;
    return kSuccess;
}

CondValue endBeforeMarker(SearchWalk& walk, i64 offset) {
    DesignFile& design = walk.file.design;
    const u32 first = design.current.number();
    if (const CondValue status = goToEndOfDesign(walk); !status.ok()) {
        return backToStart(walk, status);
    }
    const i64 last = design.current.number() + offset;
    const CondValue status = designFile_position(design, first);
    return status.ok() ? endAtNumber(walk, last) : status;
}

// The first element is current. A position that cannot end a range selects no more than that one.
CondValue endAt(SearchWalk& walk, const Position& position) {
    switch (position.kind) {
    case PositionKind::Unset:
    case PositionKind::Current:
    case PositionKind::CurrentNumber: return endAtNumber(walk, walk.start + position.offset);
    case PositionKind::Number: return endAtNumber(walk, position.number + position.offset);
    case PositionKind::EndOfDesign:
        walk.until = Until::EndOfDesign;
        return position.offset < 0 ? endBeforeMarker(walk, position.offset) : kSuccess;
    case PositionKind::NextOccurrence: return endAfterMatches(walk, std::max(position.number, 1u));
    default: return kSuccess;
    }
}

Selection withoutKeyword(const Selection& selection) {
    using enum PositionKind;
    switch (selection.kind) {
    case SelectionKind::Before: return {SelectionKind::FromTo, {Begin}, {.kind = Current, .offset = -1}};
    case SelectionKind::Rest: return {SelectionKind::FromTo, {Current}, {EndOfDesign}};
    case SelectionKind::After: return {SelectionKind::FromTo, {.kind = Current, .offset = 1}, {EndOfDesign}};
    case SelectionKind::Whole: return {SelectionKind::FromTo, {Begin}, {EndOfDesign}};
    default: return selection;
    }
}

// ---- Going on ----

// With the complex option a walk does not end between two parts of a complex element. It goes on behind an element
// as the file has it, also when the element's change of size waits.
bool mustFinishComplex(const ElementContext& element) {
    return term_options().has(Option::Complex) && designFile_enclosingDepth(element, element.storedEnd()) > 0;
}

CondValue stepToMatchUpTo(SearchWalk& walk, i64 last) {
    const ElementContext& element = walk.file.design.current;
    while (element.number() < last || mustFinishComplex(element)) {
        if (const CondValue status = step(walk); !status.ok() || search_match(walk.file)) {
            return status;
        }
    }
    return kDgn<"NOELEM">;
}

CondValue stepWithinLimit(SearchWalk& walk) {
    switch (walk.until) {
    case Until::Number: return stepToMatchUpTo(walk, walk.limit);
    case Until::EndOfDesign: return stepToMatch(walk);
    case Until::Count: return walk.limit-- > 0 ? stepToMatch(walk) : stepToMatchUpTo(walk, 0);
    case Until::Now: break;
    }
    return kDgn<"NOELEM">;
}

// The elements that a command selected, each by its number and its offset then, in a few bytes. Their marks follow
// from the offsets, since the file keeps its size while the selection is made.
class Selected {
public:
    explicit Selected(const DesignFile& file) : size_(file.size) {}

    void add(const ElementContext& element) { rows_.push({element.number(), element.offset()}); }
    bool empty() const { return rows_.empty(); }
    ElementMark lastMark() const { return markAt(rows_.back()[1]); }

    // change(number, mark) for each, in the order of the file, while it answers true.
    template <typename Change>
    void forEach(Change change) const {
        AscendingRows<2>::Reader reader(rows_);
        for (AscendingRows<2>::Row row; reader.next(row);) {
            if (!change(row[0], markAt(row[1]))) return;
        }
    }

private:
    ElementMark markAt(u32 offset) const { return {size_ - offset}; }

    u32 size_;
    AscendingRows<2> rows_;  // number, offset
};

// A command whose change may reach beyond the element makes its selection first, from the element that is current
// on: then each element of it that is still there is changed, and known by the number that it had. `changedBefore`
// when the walk has changed elements before this one.
CondValue changeGathered(SearchWalk& walk, CondValue status, const ElementChange& change, bool changedBefore) {
    DesignFile& design = walk.file.design;
    Selected selected(design);
    for (; status.ok(); status = search_next(walk)) {
        if (!design.current.isEndOfDesign()) selected.add(design.current);
    }
    const CondValue ending = status;
    // A walk that a failed read broke off changes nothing more: the command fails (designFile_flush).
    if (ending == kDgn<"ABORT"> || designFile_misread(design)) return ending;
    if (selected.empty()) return changedBefore ? checked(walk, search_returnToEnd(walk.file, ending)) : ending;

    const ElementMark resting = design.current.mark();
    std::optional<CondValue> stopped;
    selected.forEach([&](u32 number, ElementMark mark) {
        const CondValue reached = term_interrupted() ? kDgn<"ABORT"> : designFile_positionAtMark(design, mark);
        CondValue changed = kSuccess;
        if (reached.ok()) {
            changed = change(design.current, number);
            msgFac_clearQueue();
        } else if (reached != kDgn<"NOTFOUND">) {
            stopped = checked(walk, reached);
        }
        if (!stopped && (!design.writeStatus.ok() || designFile_misread(design))) stopped = kDgn<"NOELEM">;
        if (!stopped && !changed.ok()) stopped = changed;
        return !stopped;
    });
    if (stopped) return *stopped;

    // The command ends where its walk did. A changed element's own mark may have moved, but that one is current.
    if (ending == kDgn<"NOELEM"> && resting != selected.lastMark()) {
        if (const CondValue back = designFile_positionAtMark(design, resting); designFile_readFailed(back)) {
            return checked(walk, back);
        }
    }
    return checked(walk, search_returnToEnd(walk.file, ending));
}

// A complex header's change may reach its components, or what it holds, and with that what matches behind it.
bool mayReachOthers(const ElementContext& element) { return element.elemClass().isComplexHeader(); }

}  // namespace

CondValue search_first(SearchWalk& walk, const Selection& selection) {
    msgFac_clearQueue();
    if (selection.kind == SelectionKind::Select) {
        return CondValue();  // there is no set of selected elements to take
    }
    if (const CondValue back = recheckMatchedHeader(walk); designFile_readFailed(back)) return back;
    const Selection plain = withoutKeyword(selection);
    const CondValue status = goToFirst(walk, plain.first, plain.kind);
    if (status.ok() && plain.kind == SelectionKind::FromTo) return endAt(walk, plain.second);
    if (status.ok() && plain.kind == SelectionKind::Count && plain.count > 1) {
        return endAfterMatches(walk, plain.count - 1);
    }
    return status;
}

CondValue search_next(SearchWalk& walk) { return checked(walk, stepWithinLimit(walk)); }

void search_end(EditedFile& file, CondValue status) {
    term_clearInterrupt();
    term_resetOutput();
    if (status == kDgn<"EOD">) {
        const ElementContext& marker = file.design.current;
        marker.elemClass().display(marker);
    } else if (!status.ok() && status != kDgn<"NOELEM">) {
        if (status == kDgn<"NOEOD">) msgFac_queue(kFs<"EOF">);
        term_printLine("");
        msgFac_signal(status);
        msgFac_flushQueue();
    }
    msgFac_clearQueue();
}

CondValue search_changeEach(EditedFile& file, const Selection& selection, const ElementChange& change,
                            ChangeReach reach) {
    SearchWalk walk(file, Purpose::Change);
    const CondValue first = search_first(walk, selection);
    // When every element has been read, a walk adds nothing to the index or the tables, which hold what they held
    // before the command began.
    if (reach == ChangeReach::Anywhere || !designFile_isIndexedThrough(file.design)) {
        return changeGathered(walk, first, change, false);
    }

    DesignFile& design = file.design;
    CondValue status = first;
    bool selected = false;
    for (; status.ok(); status = search_next(walk)) {
        ElementContext& element = design.current;
        if (element.isEndOfDesign()) continue;
        if (mayReachOthers(element)) return changeGathered(walk, status, change, selected);
        selected = true;

        // The walk goes on behind the element as the change leaves it. A change of its size waits in the plan, or,
        // of the first element, moves the rest of the file with it. A first element that did not open the file may
        // come to, and give what follows another dimension or kind: it is read anew as it does, and no criterion that
        // a first element meets (type, level, status, its words) reads an element otherwise for that, so the walk
        // selects what a selection made first would.
        const CondValue changed = change(element, element.number());
        msgFac_clearQueue();
        if (!design.writeStatus.ok() || designFile_misread(design)) return kDgn<"NOELEM">;
        if (!changed.ok()) return changed;
    }
    if (!selected || status == kDgn<"ABORT"> || designFile_misread(design)) return status;
    return checked(walk, search_returnToEnd(file, status));
}

CondValue search_returnToEnd(EditedFile& file, CondValue ending) {
    if (ending != kDgn<"EOD">) return ending;
    const CondValue status = designFile_position(file.design, kBeyondAllElements);
    return status == kFs<"EOF"> ? kDgn<"NOEOD"> : status;
}

bool search_endChanges(EditedFile& file, CondValue ending) {
    const bool saved = kez_saveChanges(file);
    if (saved) search_end(file, ending);
    return saved;
}

}  // namespace qrx::kez
