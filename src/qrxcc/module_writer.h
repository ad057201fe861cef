// Lays out the module's file when the unit has been compiled, and writes it.
#pragma once

#include "qrxcc/debug_info.h"
#include "qrxcc/module_content.h"

namespace qrx::cc {

// Opens FrontEnd::output. One that cannot be created is reported, and ends the program.
void objWrite_openOutput(FrontEnd& fe, std::string_view path);

// Gives the uninitialised variables their places, and answers the bytes of the file. What only shows now, such as a
// static function without a body, is reported as an error; the bytes are then of no use.
ByteBuffer objWrite_buildModule(FrontEnd& fe, ModuleContent& module, const DebugInfo& debug);

// Puts the module under the output's name. A failure is fatal.
void objWrite_commit(FrontEnd& fe, ByteView file);

}  // namespace qrx::cc
