// A built design file, opened as the editor opens it, and the table form in which damage is tested.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kez/elements/design_file.h"
#include "kez/elements/elem_class.h"
#include "support/design/samples.h"
#include "support/scratch.h"

namespace qrx::test {

struct Findings {
    std::string verdict;   // the category's keyword
    std::string messages;  // a line "KEYWORD: text" for each

    // Whether a message's line starts so. A keyword alone must be the whole keyword.
    bool mentions(std::string_view start) const;
};

std::string keywordOf(kez::CondValue code);

// Catches all output while it lives.
class OpenDesign {
public:
    // Reads the file through once.
    explicit OpenDesign(const Design& design);

    kez::DesignFile& file() { return file_; }

    // Makes the element current.
    kez::ElementContext& at(u32 number);

    // Without the marker.
    u32 elementCount();

    Findings verify(u32 number);

    // The messages of all elements, each element's behind its number; empty for a sound file.
    std::string verifyAll();

    // Repairs every element with the file's actions, as the command does, and answers how many were changed.
    u32 repairAll();

    // Modifies and writes.
    bool modify(u32 number, const kez::Modification& change);
    kez::CondValue deleteElement(u32 number);
    kez::CondValue undelete(u32 number);

    // What the element displays.
    std::string display(u32 number, kez::Qualifiers qualifiers = {});

    std::string takeOutput() { return output_.take(); }
    std::string takeQueue();

    // The file as it is on disk, after a flush. It has no offsets.
    Design saved();

private:
    ScratchFolder folder_;
    CapturedOutput output_;
    kez::DesignFile file_;
};

// What a repair of the whole file makes of a problem.
enum class Repair {
    Leaves,    // the message stays
    Mends,     // the message is gone
    Restores,  // the file is the sound one again, byte for byte
};

struct Damage {
    std::function<void(Design&)> inflict;
    u32 element;          // the one that shows the problem
    std::string message;  // "KEYWORD", or "KEYWORD: " and the start of its text
    std::string verdict;
    Repair repair = Repair::Leaves;
    std::function<void(kez::DesignFile&)> settings;  // other than the defaults
};

// Expects that the sound file verifies as good and that repair leaves it alone. Then, for each damage: that it raises
// its message and verdict, that looking changes no byte, what a repair does, as seen in the file opened anew, and
// that it leaves nothing for a second one.
void expectDamage(const Design& sound, const std::vector<Damage>& table);

}  // namespace qrx::test
