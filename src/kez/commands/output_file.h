// The output design file, into which `write` copies elements. Between two commands it is whole on disk, marker and all.
// A command that writes into it is all or nothing, as one that changes the design file is: its changes go through a
// rollback (rollback.h), so that a kill leaves what it overwrote beside the file for the next writable open.
#pragma once

#include <memory>

#include "kez/elements/design_file.h"

namespace qrx::kez {

// The elements of which a file gets no more than one.
enum class HeaderElement : u8 { FileHeader = 0x1, LevelSymbology = 0x2, Digitizer = 0x4, ExtendedHeader = 0x8 };

struct OutputContents {
    u32 end = 0;       // where the marker stands, and the next element goes
    u32 fileSize = 0;  // other bytes may follow the marker of a file that is appended to
    Flags<HeaderElement> headers;
};

struct OutputFile {
    BlockFile block;
    bool is3d = false;
    bool isCellLibrary = false;
    OutputContents contents;
    OutputContents flushed;              // what is known to be on the disk
    Recovery recovery = Recovery::None;  // what the open for appending found of a write that had been stopped
    std::unique_ptr<Rollback> rollback = std::make_unique<Rollback>();  // between the window and the file
};

// Creates or empties a file of the source's kind and dimension, and gives it the elements with which the source begins.
Outcome<OutputFile> cmd_createOutputFile(DesignFile& source, const FsSpec& spec);

// Opens a file to write on from its marker. It must be of the source's kind and dimension.
Outcome<OutputFile> cmd_appendOutputFile(const DesignFile& source, const FsSpec& spec);

// Passes over a header element that the file has, and an element of the other dimension. EOF for an element that the
// end of its file cuts off.
CondValue cmd_writeOutputElement(OutputFile& output, const ElementContext& element);

// Ends a command: puts the marker behind the last element and writes everything out. When that fails the file goes back
// to what it held after the last flush.
CondValue cmd_flushOutputFile(OutputFile& output);

// Ends a command that failed: the file goes back to what it held after the last flush.
void cmd_undoOutputFile(OutputFile& output);

CondValue cmd_closeOutputFile(OutputFile& output);

}  // namespace qrx::kez
