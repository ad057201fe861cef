/*
 * Writes a built design to a scratch file, opens it through the design file code and drives the
 * element classes on it. There is one current element, file_.current, and each call that takes a
 * number moves it. Text comes back by two ways, the captured terminal output and the message
 * queue, and both are emptied around a call so that its result holds nothing older. The damage
 * table is run on top of this: spoil a copy, look, repair, open again and compare.
 */
#include "open_design.h"

#include <memory>

#include <gtest/gtest.h>

#include "kez/elements/registry.h"
#include "kez/elements/repair_run.h"
#include "kez/support/terminal.h"

namespace qrx::test {

using namespace kez;

namespace {

// The constructor uses the bare name and saved() looks for it below the scratch folder's path, so
// both must lead to the same file.
constexpr const char* kFileName = "test.dgn";

std::span<const MsgFacility> allFacilities() {
    // Static, because the span that is returned points into it and must outlive the call.
    static const std::vector<MsgFacility> facilities = [] {
        std::vector<MsgFacility> list{kSeverityFacility, kFsFacility, kDgnFacility};
        list.insert(list.end(), ehdr_facilities().begin(), ehdr_facilities().end());
        return list;
    }();
    return facilities;
}

// Makes each element current in turn, up to the marker or the end of the file.
template <typename Visit>
void forEachElement(DesignFile& file, Visit visit) {
    // Positions by number on each turn, so a visit may move the current element, as verify() does,
    // without upsetting the walk.
    for (u32 number = 1; designFile_position(file, number).ok() && !file.current.isEndOfDesign(); ++number) {
        visit(file.current);
    }
}

void expectOneDamage(const Design& sound, const Damage& row) {
    Design damaged = sound;
    row.inflict(damaged);
    const auto open = [&row](const Design& design) {
        auto opened = std::make_unique<OpenDesign>(design);
        // Settings are not part of the saved bytes, so they are applied again each time the file
        // is opened.
        if (row.settings) row.settings(opened->file());
        return opened;
    };

    auto design = open(damaged);
    const Findings found = design->verify(row.element);
    EXPECT_TRUE(found.mentions(row.message)) << found.messages;
    EXPECT_EQ(found.verdict, row.verdict) << found.messages;
    // Verifying and displaying must not write. The saved file is compared with the damaged one,
    // not the sound one.
    design->verifyAll();
    design->display(row.element, kFullQualifiers);
    EXPECT_TRUE(design->saved().bytes == damaged.bytes) << "looking changed the file";

    design->repairAll();
    const Design repaired = design->saved();
    // The first design must be gone before the next is built, since each catches the output while
    // it lives and both use the same file name.
    design.reset();
    design = open(repaired);
    const Findings left = design->verify(row.element);
    // Works in both directions: the message must stay for Leaves and must be gone for the other
    // two.
    EXPECT_EQ(left.mentions(row.message), row.repair == Repair::Leaves) << "after the repair:\n" << left.messages;
    EXPECT_TRUE(row.repair != Repair::Restores || repaired.bytes == sound.bytes) << "the file is not restored";
    // Also holds for Leaves: a problem that repair cannot mend must not count as a change each
    // time.
    EXPECT_EQ(design->repairAll(), 0u) << "one repair was not enough";
}

}  // namespace

bool Findings::mentions(std::string_view start) const {
    const bool isKeyword = start.find(':') == std::string_view::npos;
    // The line end put in front lets the first message match like the others. The colon keeps a
    // keyword from matching a longer one that starts with it.
    return ("\n" + messages).find(text_format("\n%s%s", start, isKeyword ? ":" : "")) != std::string::npos;
}

// A code that belongs to no registered facility is given in hex, so a failed comparison still
// shows it.
std::string keywordOf(CondValue code) {
    const MsgLocation location = msgFac_find(code);
    return location ? std::string(location.row->keyword) : text_format("%x", code.code());
}

OpenDesign::OpenDesign(const Design& design) {
    term_init(TermRequest::Console);
    term_options().clear(Option::Page);
    // The facilities and the queue are shared by the whole process, so messages of an earlier
    // design are dropped before this one is opened.
    msgFac_register(allFacilities());
    msgFac_clearQueue();

    writeFile(kFileName, design.chars());
    designFile_fsFile(file_).spec = fs_specSplit(kFileName);
    EXPECT_TRUE(designFile_open(file_).ok());
    static_cast<void>(designFile_rewind(file_));  // a sample without a file header is opened all the same
    while (file_.current.number() != 0 && designFile_next(file_).ok()) {
    }
}

// The reference is to the one current element, so a later call changes what an earlier reference
// shows.
ElementContext& OpenDesign::at(u32 number) {
    EXPECT_EQ(keywordOf(designFile_position(file_, number)), "SUCCESS") << "element " << number;
    return file_.current;
}

u32 OpenDesign::elementCount() {
    u32 count = 0;
    forEachElement(file_, [&count](ElementContext&) { ++count; });
    return count;
}

Findings OpenDesign::verify(u32 number) {
    const ElementContext& element = at(number);
    // Comes after the positioning, so that messages from reading the element are not taken for
    // findings.
    msgFac_clearQueue();
    const VerifyVerdict verdict = element.elemClass().verify(element, file_.verify);
    return {keywordOf(verdict.code()), takeQueue()};
}

std::string OpenDesign::verifyAll() {
    std::string all;
    forEachElement(file_, [&](const ElementContext& element) {
        const Findings found = verify(element.number());
        if (!found.messages.empty()) all += text_format("%d\n%s", element.number(), found.messages);
    });
    return all;
}

u32 OpenDesign::repairAll() {
    u32 changed = 0;
    SizeChanges resized(file_, SizeChanges::Reads::AsChanged);
    // Only an element's first turn is counted, so one that is repaired in several turns adds one.
    RepairRun run(file_, resized, [&changed](u32, RepairRun::Turn turn) { changed += turn == RepairRun::Turn::First; });
    forEachElement(file_, [&run](const ElementContext& element) { run.repairCurrent(element.number()); });
    // Size changes are collected during the walk and applied when it is over; the run is finished
    // only after that.
    EXPECT_TRUE(resized.apply().ok());
    run.finish();
    return changed;
}

bool OpenDesign::modify(u32 number, const Modification& change) {
    ElementContext& element = at(number);
    // Nothing is written when the class refuses the change.
    return element.elemClass().modify(element, change) && designFile_writeCurrent(element).ok();
}

CondValue OpenDesign::deleteElement(u32 number) { return at(number).elemClass().deleteElement(file_.current); }

CondValue OpenDesign::undelete(u32 number) { return at(number).elemClass().undelete(file_.current); }

std::string OpenDesign::display(u32 number, Qualifiers qualifiers) {
    const ElementContext& element = at(number);
    file_.display.qualifiers = qualifiers;
    // Drops older output, including what positioning may have printed.
    takeOutput();
    element.elemClass().display(element);
    return takeOutput();
}

std::string OpenDesign::takeQueue() {
    // Each queue line starts with a facility, a severity letter and dashes. Cutting these six
    // characters leaves "KEYWORD: text", the form that mentions() searches.
    constexpr size_t kPrefixLength = std::string_view("DGN-E-").size();
    takeOutput();
    msgFac_flushQueueTo([](std::string_view line) { term_puts(line.substr(kPrefixLength)); });
    return takeOutput();
}

Design OpenDesign::saved() {
    // Changes may still be in memory, so the flush has to come before the file is read back.
    EXPECT_TRUE(designFile_flush(file_).ok());
    const std::string chars = readFile(folder_.path() + "/" + kFileName);
    EXPECT_EQ(chars.size(), file_.size);
    return {{chars.begin(), chars.end()}};
}

void expectDamage(const Design& sound, const std::vector<Damage>& table) {
    {
        // In a block of its own, so that this design is closed before the rows open theirs.
        OpenDesign design(sound);
        EXPECT_EQ(design.verifyAll(), "");
        EXPECT_EQ(design.repairAll(), 0u);
        EXPECT_TRUE(design.saved().bytes == sound.bytes) << "repair changed a sound file";
    }
    for (const Damage& row : table) {
        SCOPED_TRACE(text_format("row %d, %s", &row - table.data() + 1, row.message));
        expectOneDamage(sound, row);
    }
}

}  // namespace qrx::test
