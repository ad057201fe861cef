// An open design file or cell library: its current element, the way to any other, and the changes that move bytes.
//
// The file is read through one window and is never held in memory. An index of the elements grows as they are read, and
// is cut back by a change that renumbers them. Elements count from 1, and the end-of-design marker has a number too.
//
// Changes lie in the window until designFile_flush. A command that changes many elements changes each as its walk
// reaches it, or, where a change may reach other elements, notes their marks first and then goes from mark to mark, or
// hands their numbers to designFile_removeElements. Its changes of size are gathered (SizeChanges), so that the rest
// of the file moves once; the index then moves by the arithmetic of the move where that is all that changed for it.
#pragma once

#include <memory>
#include <optional>
#include <span>

#include "kez/elements/element_context.h"
#include "kez/elements/rollback.h"
#include "kez/elements/settings.h"
#include "kez/support/ascending_rows.h"
#include "kez/support/messages.h"
#include "kez/support/record_file.h"

namespace qrx::kez {

inline constexpr u32 kMaxDesignFileSize = 0x7FFFFFFF;

struct ElementIndexEntry {
    u32 offset = 0;
    u32 parent = 0;  // the number of the innermost enclosing header; 0 at top level
};

struct ElementPlace {
    u32 number = 0;
    u32 offset = 0;
};

struct DesignFile {
    DesignFile() = default;
    DesignFile(const DesignFile&) = delete;
    DesignFile& operator=(const DesignFile&) = delete;

    RecordFile<ElementIndexEntry> records;  // name it, and mark it read-only, through designFile_fsFile
    u32 size = 0;
    std::optional<ElementPlace> endOfDesign;  // from the reading of the marker until the next reload
    CondValue writeStatus = kSuccess;         // the first failure to change the file since the last flush
    std::optional<CondValue> readStatus;      // while a command changes it: the first failure to read it
    Rollback rollback;                        // of the command that is running
    Recovery recovery = Recovery::None;       // what the open found of a command that had been stopped
    FileHeaderValues header;
    DesignTables tables;
    ElementContext current{*this};  // whose writes join the changes of size that a command gathers (SizeChanges)

    // In force for the command that is running.
    DisplaySettings display;
    SearchCriteria search;
    VerifySettings verify;
    RepairActions repair;
};

inline FsFile& designFile_fsFile(DesignFile& file) { return file.records.data.file; }
inline bool designFile_isReadOnly(const DesignFile& file) { return file.records.data.file.readOnly; }
inline bool designFile_isCellLibrary(const DesignFile& file) { return file.header.isCellLibrary; }
inline int designFile_dimension(const DesignFile& file) { return static_cast<int>(file.current.axisCount()); }

// ---- Opening and closing ----

// Reads nothing yet: no element is current until the first rewind. First, though, it takes back the change of a
// command that was stopped, if the file is open for writing (see rollback.h and `recovery`). Open for writing, it keeps
// every other writer away until it is closed. With the file closed, it can then be opened only for reading: LOCKED when
// another editor has it open for writing, BUSY when another is in the middle of a command on it, SUSPECTROLLBACK when
// a file lies in its rollback file's place that may not touch it.
[[nodiscard]] CondValue designFile_open(DesignFile& file);
[[nodiscard]] CondValue designFile_close(DesignFile& file);

// Lets other writers in while the file stays open, and keeps them away again. A file that another writer has taken
// in between is afterwards open for reading alone.
void designFile_letGo(DesignFile& file);
void designFile_holdAgain(DesignFile& file);

// Begins a command that changes the file. A read that fails from here on to designFile_flush fails the command, since
// what the command decided may rest on what it could not read. One of a command that only reads fails nothing.
inline void designFile_beginChange(DesignFile& file) { file.readStatus = kSuccess; }

// Whether a read has failed since a command began to change the file.
inline bool designFile_misread(const DesignFile& file) { return file.readStatus && !file.readStatus->ok(); }

// Ends a command: writes all its changes to the file, which is on the disk when this returns. Answers the first failure
// of any change or read since the last call; after one, every change of the command has been undone, and the file has
// been read anew.
[[nodiscard]] CondValue designFile_flush(DesignFile& file);

// Takes the file's kind and the header's values from the current element, which is the first. Signals what is wrong
// with it; false when it is no header at all. Such a file is treated as a 2D design file, so that it can be mended.
bool designFile_checkHeader(DesignFile& file);

// ---- Settings ----

// Completes a status criterion that could match nothing.
void designFile_setSearch(DesignFile& file, const SearchCriteria& search);

// Orders the thresholds: summary <= report <= trap.
void designFile_setVerify(DesignFile& file, const VerifySettings& verify);

inline void designFile_setDisplay(DesignFile& file, const DisplaySettings& display) { file.display = display; }
inline void designFile_setRepair(DesignFile& file, const RepairActions& repair) { file.repair = repair; }

// ---- Moving the current element. A file without a marker ends with the FS status EOF ----

// The first time, and after a reload of element 1, this checks the header. When that fails the answer is NOTDGN, but
// the element is current all the same (an empty file has none, and fails every time).
CondValue designFile_rewind(DesignFile& file);

// EOD when the marker has become current, or was.
CondValue designFile_next(DesignFile& file);

// Succeeds for the marker too. Beyond the last element it fails as designFile_next does, with the last one current.
CondValue designFile_position(DesignFile& file, u32 number);

// NOTFOUND when no element starts at the mark any more, because an earlier one has grown over it.
CondValue designFile_positionAtMark(DesignFile& file, ElementMark mark);

// Whether every element up to the marker has been read, and so is in the index and the tables.
inline bool designFile_isIndexedThrough(const DesignFile& file) {
    return file.endOfDesign && fs_recordCount(file.records) == file.endOfDesign->number;
}

// Forgets the numbers from this one on, and reads the element anew.
CondValue designFile_reloadFrom(DesignFile& file, u32 number);

// Whether a move or a read of elements failed to read the file. The marker, the end of the file, an element that is not
// there, a header that counts no words and a first element that is no file header are answers about what the file
// holds, not failures.
bool designFile_readFailed(CondValue status);

// A read of what a change has left that fails leaves the editor wrong about the file: the failure is kept for
// designFile_flush, which fails the command and undoes it.
void designFile_noteReadFailure(DesignFile& file, CondValue read);

// Enters the elements from one on anew in the cell table, up to an offset.
void designFile_reindex(DesignFile& file, ElementPlace from, u32 to);

// Enters an active element in the tables.
void designFile_indexElement(const ElementContext& element);

// ---- Reading elsewhere ----

// Reads the element at an offset into a context of the caller's (see ElementContext::readAt).
inline CondValue designFile_readAt(ElementContext& probe, u32 offset, u32 number) {
    return probe.readAt(offset, number);
}

// Any bytes of the file, such as those of an element that is too large for its context. Zeros follow the file's end.
[[nodiscard]] CondValue designFile_readBytes(DesignFile& file, u32 offset, std::span<u8> destination);

// Keeps a failure to read the file for designFile_flush, which fails the command that changes the file with it. Every
// read of the file tells this of its failures.
void designFile_keepReadFailure(DesignFile& file, CondValue status);

// The number of the element that holds an offset, which must not lie behind the current element.
u32 designFile_numberAt(const DesignFile& file, u32 offset);

// How many complex elements are open at an offset behind the element's start, the element itself included.
u32 designFile_enclosingDepth(const ElementContext& element, u32 offset);

// True when the element and its components end beyond the header round them.
bool designFile_checkNestOverflow(const ElementContext& element);

// The innermost enclosing cell of that name; null when there is none.
const NestEntry* designFile_findNestName(const ElementContext& element, const CellName& name);

// Once the file has been read through, this finds definitions anywhere in it, whatever has been changed since.
inline const CellRecord* designFile_findCell(const DesignFile& file, const CellName& name) {
    return file.tables.cells.find(name);
}

// ---- Changing ----

// Moves a counter of the header beyond a number that is in use. False when the header could not hold the result.
bool designFile_raiseCounter(DesignFile& file, u32 FileHeaderValues::*counter, u32 used);

// Puts the element's bytes back into the file, and brings its class, the index and the tables up to date with them.
CondValue designFile_writeCurrent(ElementContext& element);

// Makes the current element the marker. NESTEOD for a component.
CondValue designFile_demarcate(DesignFile& file);

// Overwrites the first two words of the current element and reloads it. Nothing else can change the marker.
CondValue designFile_writePrefix(DesignFile& file, const ElementPrefix& prefix);

// Gives the current element these bytes and their length, moves the rest of the file, and corrects every header round
// it. NOSPACE, with nothing changed, for a length that is odd, below 4 or above 1536, that a header could not count, or
// that would make the file too large. While the current element's writes join a plan (SizeChanges) the change is only
// noted, and the element is read anew as the file still has it, or keeps its new bytes (see SizeChanges::Reads).
CondValue designFile_replaceCurrent(DesignFile& file, std::span<const u8> bytes);

// While the current element's writes join a plan that the command reads its own changes from: gives it the bytes that
// its change that waits is to give it, if it has one.
void designFile_takeWaitingChange(ElementContext& element);

// Cuts out the elements of these ascending numbers in one pass over the rest of the file, and corrects every header
// round them. The marker stays. The element that followed the last of them becomes current. Changes that were being
// gathered are made first.
CondValue designFile_removeElements(DesignFile& file, const AscendingRows<1>& numbers);
CondValue designFile_removeElement(DesignFile& file, u32 number);

// Gathers the changes of size that one command makes through the writes of the file's current element, so that the
// rest of the file moves once for all of them, and each byte of it once. Until apply, no element moves or is
// renumbered, and the elements must be changed in ascending order; the last one may be changed again. The first element
// is changed at once, since reading it anew checks the file's header and tells what is wrong with it.
class SizeChanges {
public:
    // What the command reads of what it has changed, until apply. A change that keeps the size is written at once.
    enum class Reads {
        AsBefore,   // an element whose size is to change reads as the file has it
        AsChanged,  // an element whose size is to change keeps its new bytes (see endChangesOf)
    };

    explicit SizeChanges(DesignFile& file, Reads reads = Reads::AsBefore);
    ~SizeChanges();
    SizeChanges(const SizeChanges&) = delete;
    SizeChanges& operator=(const SizeChanges&) = delete;

    // How much the changes so far make the file grow, which is how far each element behind them is to move.
    i64 growth() const;

    // Ends the changes of the current element: the walk goes on behind it through the file as it is until the changes
    // are applied. An element whose size is to change keeps its new bytes, but a complex header, before its change or
    // after it, reads as the file has it, since the walk takes the nest of what follows from it.
    CondValue endChangesOf(ElementContext& element);

    // Makes the changes and ends the gathering. The element that was current stays so.
    CondValue apply();

private:
    DesignFile& file_;
    std::unique_ptr<SizePlan> plan_;
};

}  // namespace qrx::kez
