// The design file that the editor has open.
#pragma once

#include <memory>
#include <optional>

#include "kez/commands/editor_settings.h"
#include "kez/elements/design_file.h"

namespace qrx::kez {

struct EditedFile {
    DesignFile design;
    FsSpec spec;
    std::optional<FsSpec> backup;
    u32 lastMatchedHeader = 0;  // the complex header whose components /expand_complex takes in
    bool writeFailed = false;   // some change could not be written or was refused, so the run fails
};

// Opens the file, for reading alone when it may not be written, and makes its first element current. Null, after a
// report, when it cannot be opened.
std::unique_ptr<EditedFile> kez_openEditedFile(const FsSpec& spec);

// False when something that should have been written, now or earlier, was not.
bool kez_closeEditedFile(EditedFile& file);

// Reads the file through, which fills its index and its tables, and reports a missing marker.
void kez_countElements(EditedFile& file);

// Puts the settings in force for the element classes.
void kez_applySettings(EditedFile& file, const CommandSettings& settings);

// Begins a command that changes the file. False, after a report, when the file is open for reading alone. A command
// that is refused fails the run, as one whose change cannot be written or whose reading of the file fails does.
bool kez_mayChange(EditedFile& file);

// False, after a report, when the change of the element would leave it the first element of a file that no longer
// opens as it does. The command passes over it, and goes on with the rest of its selection.
bool kez_mayChangeElement(const ElementContext& element, const ElementPrefix& changed);

// Ends a command that has changed the file. False, after a report, when a change could not be written.
bool kez_saveChanges(EditedFile& file);

void cmd_printBanner(const EditedFile& file);

}  // namespace qrx::kez
