// Walking a selection: the elements that it names and that meet the search criteria become current, one by one.
#pragma once

#include <functional>

#include "kez/commands/command_block.h"
#include "kez/commands/edited_file.h"

namespace qrx::kez {

// A command that only looks takes a position before the first element as that element. For a change it is NOTFOUND.
enum class Purpose { Look, Change };

struct SearchWalk {
    SearchWalk(EditedFile& edited, Purpose why) : file(edited), purpose(why), start(edited.design.current.number()) {}

    enum class Until { Now, Number, EndOfDesign, Count };

    EditedFile& file;
    Purpose purpose;
    u32 start;  // the element that was current before
    Until until = Until::Now;
    i64 limit = 0;  // the number of the last element, or how many more matches are wanted
};

// Both succeed with a selected element current. NOELEM is the normal end of a range, EOD that of the design.
CondValue search_first(SearchWalk& walk, const Selection& selection);
CondValue search_next(SearchWalk& walk);

// Says how a walk has ended, where that is worth saying, and lets output go on after an interrupt.
void search_end(EditedFile& file, CondValue status);

// The whole walk of a command that leaves the elements where they are. `visit(element)` may answer a status, whose
// failure ends the walk. Answers what search_end should be told.
template <typename Visit>
[[nodiscard]] CondValue search_forEach(EditedFile& file, const Selection& selection, Purpose purpose, Visit visit) {
    SearchWalk walk(file, purpose);
    CondValue status = search_first(walk, selection);
    for (; status.ok(); status = search_next(walk)) {
        if constexpr (std::is_void_v<decltype(visit(file.design.current))>) {
            visit(file.design.current);
        } else if (const CondValue visited = visit(file.design.current); !visited.ok()) {
            return visited;
        }
    }
    return status;
}

// How far the change of one element may reach.
enum class ChangeReach {
    // The element alone, and what a complex header holds: nothing else that the walk or a search sees. A change of
    // size waits in a plan (SizeChanges), or moves the rest of the file with it.
    Element,
    // Anything: what matches, or where the elements are.
    Anywhere,
};

// The whole walk of a command that changes elements, each known by the number that it had before the command, as
// though the selection had been made first: where a change may reach further than the element, the rest of the
// selection is made before it, and then each element of that which is still there is changed. The marker is left out.
// A change that answers a failure ends the walk there, with that element current, and the failure is the answer.
using ElementChange = std::function<CondValue(ElementContext& element, u32 number)>;
[[nodiscard]] CondValue search_changeEach(EditedFile& file, const Selection& selection, const ElementChange& change,
                                          ChangeReach reach);

// After changes: when the walk had ended at the marker, goes there again and answers how that went.
[[nodiscard]] CondValue search_returnToEnd(EditedFile& file, CondValue ending);

// Writes the changes and ends the walk. False when they could not be written, which is then all that is reported.
bool search_endChanges(EditedFile& file, CondValue ending);

}  // namespace qrx::kez
