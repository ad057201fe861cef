// What the parts that change a design file share: the one way to write it, the moving of the rest of the file, and
// the plan that gathers a command's changes of size.
//
// Every change of size is a list of ranges of the file, ascending and apart, each to be replaced by other bytes (none
// for a removal). A SizePlan gathers them with the headers round them, and `designFile_shiftTail` then moves each other
// byte once. The new bytes wait in a ByteStore, so that a change of every element of a large file holds no more memory
// than one of a few.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "kez/elements/design_file.h"
#include "kez/elements/piece_list.h"
#include "kez/support/byte_store.h"

namespace qrx::kez {

// ---- Writing ----

// Keeps the first failure for designFile_flush, so that none is lost to a caller that has no status to answer.
void designFile_keepFailure(DesignFile& file, CondValue status);

// The same, answering success or the failure.
CondValue designFile_noteWrite(DesignFile& file, CondValue status);

// Answers the status of a change, or else a failed read of what the change has left, which is kept for the flush too.
CondValue designFile_readAfterChange(DesignFile& file, CondValue status, CondValue read);

// Every write of the design file goes into the rollback, which holds it for the command and decides alone how it
// reaches the disk: through the window, or past it for a move of more bytes than it holds.
CondValue designFile_put(DesignFile& file, u32 offset, ByteView bytes);

// The same, and a read, past the window, for a move of more bytes than it holds (see fs_blockReadPast).
CondValue designFile_putPast(DesignFile& file, u32 offset, ByteView bytes);
CondValue designFile_readPast(DesignFile& file, u32 offset, std::span<u8> destination);

// After a failure: the command's changes are taken back, and what the editor knew of the file is read anew.
void designFile_undoCommand(DesignFile& file);

// Why the current element cannot be changed; success when it can.
CondValue designFile_checkChangeable(DesignFile& file);

// ---- Moving each byte once ----

// Puts the bytes of each piece of the two lists, which lie apart from each other, in place of its range and moves
// everything between and behind them. The file gets its room before anything moves when it grows, and is cut when all
// has moved when it shrinks.
CondValue designFile_shiftTail(DesignFile& file, const PieceList& pieces, const PieceList& more, ByteStore& store);

// ---- Planning ----

// Walks the file once, from the outermost header round the first element that changes to the last, and adds up for
// every header that it passes by how much the elements in it change. It keeps a nest of its own, since headers that are
// too deep for that of a context must stay right too.
class SizePlan {
public:
    explicit SizePlan(DesignFile& file, SizeChanges::Reads reads = SizeChanges::Reads::AsBefore)
        : file_(file), reads_(reads), probe_(file), scratch_(file) {}

    SizeChanges::Reads reads() const { return reads_; }
    // How far the elements behind the changes so far move, the one that waits included.
    i64 growth() const;

    // Whether the element of this number is the one that was added last.
    bool holds(u32 number) const;

    // Whether the change that waits is to give these bytes.
    bool waits(std::span<const u8> bytes) const;

    // Gives the element the bytes that were added for it last, if it was.
    void giveWaitingChange(ElementContext& element);

    // Where the walk begins. Only the first call counts.
    CondValue start(const ElementContext& first);

    // The element of this number, behind all that were added before or the last of them, is to have these bytes; none
    // remove it. NOSPACE, with nothing noted, when a header round it could not count the change or the file would grow
    // too large.
    CondValue add(u32 number, std::span<const u8> bytes);

    // The same for bytes, as long as a prefix at least, that are to have this prefix in place of their first two words.
    CondValue add(u32 number, const ElementPrefix& prefix, std::span<const u8> bytes);

    // Makes every change that was added, and starts anew. What moved is read anew; the caller chooses the current
    // element.
    CondValue apply();

private:
    // A header whose elements are being passed. The walk sees the nest as a reading of the file would after each
    // change: the elements that a header holds are those that it holds then, and a complex element ends with the first
    // of those round it that does. Every header counts the whole change of each element that it holds, so that its end
    // moves with `growth_`: `key` is its end less `growth_`, and `reach` the least key of it and those round it.
    struct OpenHeader {
        ElementContext header;  // with the bytes that it is to have; only them when it has a change of its own
        i64 key = 0;
        i64 reach = 0;
        i64 growthBefore = 0;            // when it opened, its own change made
        std::optional<size_t> replaced;  // its change, when it has one of its own
    };

    // The change of the element that was added last, which is noted once the walk goes on from it or the plan is
    // applied: until then the same element may be given other bytes, and nothing has to be taken back. Its bytes wait
    // in the room of the store, which keeps nothing else until they are kept with the change.
    struct Pending {
        u32 number;
        std::span<u8> bytes;
    };

    // An element as the file has it, where the walk stands.
    struct Stop {
        static Stop of(const ElementContext& element);

        u32 number = 0;
        u32 offset = 0;
        u32 size = 0;
        u32 extent = 0;
        u32 end = 0;  // of its bytes in the file, which may cut it off
        int type = 0;
        bool isNested = false;
        bool isEndOfDesign = false;
    };

    static bool changesAlone(const Stop& element, std::span<const u8> bytes, int type);
    Stop stop() const { return jumped_ ? *jumped_ : Stop::of(probe_); }
    CondValue check(u32 number, size_t length);
    void notePending();
    void reset();
    CondValue walkTo(u32 number);
    bool canCount(i32 change);
    static i64 counted(const OpenHeader& open, u32 offset, i32 change);
    std::optional<u32> keep(std::span<const u8> bytes) { return placeOf(store_.append(bytes), bytes.size()); }
    std::optional<u32> placeOf(u64 at, size_t length) const;
    void pass(u32 offset, i32 change, const ElementContext* now, bool replaced);
    void closeBefore(u32 offset) { close(offset, false); }
    void close(i64 key, bool afterChange);
    void adjust(OpenHeader& open, i32 change);
    static bool adjustCount(ElementContext& header, i64 change);

    DesignFile& file_;
    SizeChanges::Reads reads_;
    ElementContext probe_;  // at the next element to pass, unless `passed_`, or behind `jumped_`
    // Where the walk stands when it went straight to the current element, which the probe reads only if the walk has
    // to go on element by element from there.
    std::optional<Stop> jumped_;
    bool started_ = false;
    bool passed_ = false;
    bool failed_ = false;
    bool changeAlone_ = true;  // each element noted so far changes alone (see settle)
    i64 growth_ = 0;
    PieceList changes_;  // of the elements
    HeldPieces headerPieces_;
    ByteStore store_;  // the bytes of all pieces, and in its room those of the change that waits
    // Of the first element that changes, from which all is read anew. A header round it changes no more than its
    // count, which neither its place nor the tables hold; reading the first element anew would check the file's header.
    ElementPlace first_;
    std::vector<OpenHeader> open_;  // outermost first
    std::optional<Pending> pending_;
    ElementContext scratch_;  // a replacement's bytes, to tell whether they open a header
};

}  // namespace qrx::kez
