// One parsed command line: what to do, to which elements, and under which settings.
#pragma once

#include <optional>
#include <string>

#include "kez/commands/editor_settings.h"
#include "kez/elements/elem_class.h"

namespace qrx::kez {

enum class Command {
    None,  // a comment
    Backup,
    Close,
    CommandFile,
    Delete,
    Demarcate,
    Evaluate,
    Exit,
    Find,
    Help,
    Kez,
    List,
    Magic,
    Modify,
    Open,
    Patch,
    Remove,
    Repair,
    Revert,
    Set,
    Show,
    Summary,
    Type,
    Undelete,
    Undemarcate,
    Verify,
    Write,
};

// The commands that only the patch dialogues have.
enum class PatchCommand { None, More, Fewer, Exactly, Automatic, Guess, Verify, List, Save, Quit };

// What `set` and `show` are about.
enum class Item {
    None,
    All,
    Display,
    Files,
    Help,
    Journal,
    List,
    Mode,
    Output,
    Prompt,
    Repair,
    SavePointer,
    Search,
    Size,
    Verify,
    Version,
};

enum class OpenMode { Create, Append };
enum class PromptSource { Text, Default, FileName };
enum class PatchField { WordsToFollow, WordsInDescription };

enum class PositionKind {
    Unset,  // as Current
    Current,
    CurrentNumber,  // the current element, but only if it meets the search criteria
    Number,
    Begin,
    EndOfDesign,
    Header,
    SavePointer,
    FilePosition,
    FirstOccurrence,
    NextOccurrence,
    LastOccurrence,
    PreviousOccurrence,
};

struct Position {
    PositionKind kind = PositionKind::Unset;
    u32 number = 0;  // of the element, or of the occurrence, where 0 means the first
    i64 offset = 0;  // added to the element number that the kind gives
};

enum class SelectionKind { Single, FromTo, Count, Before, Rest, After, Whole, Select };

struct Selection {
    SelectionKind kind = SelectionKind::Single;
    Position first{};
    Position second{};  // of a range
    u32 count = 0;
};

struct CommandBlock {
    Command command = Command::None;
    PatchCommand patchCommand = PatchCommand::None;
    Selection selection;
    CommandSettings settings;

    // The arguments; each command reads its own.
    Item item = Item::None;
    OpenMode openMode = OpenMode::Create;
    PromptSource promptSource = PromptSource::Text;
    PatchField patchField = PatchField::WordsToFollow;
    bool automatic = false;
    std::string text;  // a file name, a help topic or a prompt
    std::optional<u32> number;
    ValueSpec value;
    Modification modification;

    // What one row of the grammar leaves for a later one.
    u32 rangeLow = 0;
    RepairKeyword repairKeyword{};
};

}  // namespace qrx::kez
