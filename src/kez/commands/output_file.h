// The output design file, into which `write` copies elements. Between two commands it is whole on disk, marker and all.
#pragma once

#include "kez/elements/design_file.h"

namespace qrx::kez {

// The elements of which a file gets no more than one.
enum class HeaderElement : u8 { FileHeader = 0x1, LevelSymbology = 0x2, Digitizer = 0x4, ExtendedHeader = 0x8 };

struct OutputFile {
    BlockFile block;
    u32 writeOffset = 0;  // where the marker stands, and the next element goes
    bool is3d = false;
    bool isCellLibrary = false;
    Flags<HeaderElement> headersWritten;
};

// Creates or empties a file of the source's kind and dimension. It has no elements yet.
Outcome<OutputFile> cmd_createOutputFile(const DesignFile& source, const FsSpec& spec);

// Opens a file to write on from its marker. It must be of the source's kind and dimension.
Outcome<OutputFile> cmd_appendOutputFile(const DesignFile& source, const FsSpec& spec);

// Copies the elements with which the source begins, as far as it has them whole.
CondValue cmd_writeOutputHeader(OutputFile& output, DesignFile& source);

// Passes over a header element that the file has, and an element of the other dimension. EOF for an element that the
// end of its file cuts off.
CondValue cmd_writeOutputElement(OutputFile& output, const ElementContext& element);

// Puts the marker behind the last element and writes everything out.
CondValue cmd_flushOutputFile(OutputFile& output);

CondValue cmd_closeOutputFile(OutputFile& output);

}  // namespace qrx::kez
