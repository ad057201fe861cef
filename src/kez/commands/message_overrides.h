// The editor's list of message facilities, and the override file in which users reword or translate their texts:
//
//     ! a comment
//     :FS
//     NOFILE:There is no such file
//
// Whatever is not understood is passed over in silence, and so is a text whose conversions differ from the row's.
#pragma once

#include "kez/support/fs_spec.h"

namespace qrx::kez {

// Makes all the editor's facilities known, with their built-in texts.
void mgx_registerFacilities();

// Applies an override file, if it can be opened.
void mgx_load(const FsSpec& spec);

}  // namespace qrx::kez
