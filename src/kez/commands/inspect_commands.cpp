#include "kez/commands/inspect_commands.h"

#include "kez/commands/editor_messages.h"
#include "kez/commands/reports.h"
#include "kez/commands/search.h"
#include "kez/elements/registry.h"
#include "kez/elements/value_format.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

// The total of a command that says nothing about a single element.
template <typename... Counts>
void printTotalOfSeveral(u32 count, MessageTaking<Counts...> auto total, Counts... counts) {
    if (count > 1 && term_options().has(Option::Summary)) {
        term_outputLine("");
        term_output(total, counts...);
        term_outputLine("");
    }
}

// ---- summary ----

std::string groupsText(const ElementStatistics& totals) {
    if (totals.lowestGroup >= kListedGroupCount - 1) {
        return text_format("(%ld .. %ld)", totals.lowestGroup, totals.highestGroup);
    }
    std::string text = kez_setText(totals.listedGroups);
    if (totals.highestGroup >= kListedGroupCount) {
        text += text_format(" (%ld .. %ld)", totals.lowestUnlistedGroup, totals.highestGroup);
    }
    return text;
}

void printValuesInUse(const ElementStatistics& totals) {
    term_output("    element types = %s", kez_setText(totals.types));
    term_output("    levels = %s", kez_setText(totals.levels));
    term_output("    groups = %s", groupsText(totals));
    term_output("    classes = %s", kez_setText(totals.classes));
    term_output("    styles = %s", kez_setText(totals.styles));
    term_output("    weights = %s", kez_setText(totals.weights));
    term_output("    color = %s", kez_setText(totals.colours));
}

double percent(u32 part, u32 whole) { return 100.0 * part / whole; }

void printTypeTable(const ElementStatistics& totals) {
    term_outputLine("    element type                active / deleted  %elemnt / %size");
    term_outputLine("");
    u32 deleted = 0;
    for (size_t type = 0; type < kTypeCount; ++type) {
        if (const ElementStatistics::PerType& row = totals.perType[type]; row.count > 0) {
            const u32 active = row.count - row.deleted;
            term_output(" %3d %-24s %8d / %-9d  %5.2lf / %-5.2lf", type,
                        ehdr_findClass(static_cast<ClassKey>(type)).name(), active, row.deleted,
                        percent(active, totals.count), percent(row.bytes, totals.bytes));
            deleted += row.deleted;
        }
    }
    term_outputLine("");
    term_output("              total of %ld elements, %ld active, %ld deleted", totals.count, totals.count - deleted,
                deleted);
}

// ---- verify ----

// For each of kProblemCategories.
constexpr std::array<Message<"d">, kProblemCategories.size()> kCategoryTotals{
    kKez<"VERIFYCMPELEM">, kKez<"VERIFYICELEM">,  kKez<"VERIFYUSER">,   kKez<"VERIFYIRELEM">,
    kKez<"VERIFYABELEM">,  kKez<"VERIFYBADELEM">, kKez<"VERIFYIVELEM">, kKez<"VERIFYFTLELEM">,
};

struct VerdictCounts {
    u32 good = 0;
    u32 deleted = 0;
    std::array<u32, kProblemCategories.size()> problems{};
};

void countVerdict(VerdictCounts& counts, const ElementContext& element, VerifyVerdict verdict) {
    if (verdict.good()) {
        ++counts.good;
    } else if (verdict.ignored()) {
        counts.deleted += element.isDeleted() ? 1u : 0u;
    } else {
        for (size_t category = 0; category < kProblemCategories.size(); ++category) {
            counts.problems[category] += kProblemCategories[category] == verdict.code() ? 1u : 0u;
        }
    }
}

void printVerdictCounts(const VerdictCounts& counts, CondValue threshold) {
    if (counts.good > 0 && counts.deleted > 0) {
        term_output(kKez<"VERIFYGOODDEL">, counts.good, counts.deleted);
    } else if (counts.good > 0) {
        term_output(kKez<"VERIFYGOOD">, counts.good);
    } else if (counts.deleted > 0) {
        term_output(kKez<"VERIFYDELETED">, counts.deleted);
    }
    for (size_t category = 0; category < kProblemCategories.size(); ++category) {
        if (counts.problems[category] > 0 && kProblemCategories[category] >= threshold) {
            term_output(kCategoryTotals[category], counts.problems[category]);
        }
    }
    term_outputLine("");
}

VerifyVerdict verifyAndReport(const ElementContext& element, const VerifySettings& settings) {
    const VerifyVerdict verdict = element.elemClass().verify(element, settings);
    if (verdict.code() >= settings.report) {
        element.elemClass().print(element, {});
        cmd_reportVerdict(verdict);
    }
    msgFac_clearQueue();
    return verdict;
}

}  // namespace

void cmd_separateElements(const DisplaySettings& display) {
    if (display.qualifiers.has(kFullQualifiers | Qualifier::BinaryDump)) term_outputLine("");
}

void cmd_typeElement(const ElementContext& element) {
    const DisplaySettings& display = element.file().display;
    if (display.shows(Qualifier::BinaryDump)) {
        element.elemClass().dump(element);
    } else {
        element.elemClass().display(element);
    }
    cmd_separateElements(display);
}

void cmd_type(EditedFile& file, const Selection& selection) {
    u32 all = 0;
    u32 active = 0;
    const auto show = [&](const ElementContext& element) {
        cmd_typeElement(element);
        ++all;
        active += element.isActive() ? 1u : 0u;
    };
    search_end(file, search_forEach(file, selection, Purpose::Look, show));
    if (active == all) {
        printTotalOfSeveral(all, kKez<"TYPETOTALACTIVE">, all);
    } else if (active > 0) {
        printTotalOfSeveral(all, kKez<"TYPETOTALBOTH">, active, all);
    } else {
        printTotalOfSeveral(all, kKez<"TYPETOTAL">, all);
    }
}

void cmd_find(EditedFile& file, const Selection& selection) {
    u32 found = 0;
    search_end(file, search_forEach(file, selection, Purpose::Look, [&found](const ElementContext&) { ++found; }));
    printTotalOfSeveral(found, kKez<"FINDTOTAL">, found);
}

void cmd_summary(EditedFile& file, const Selection& selection) {
    ElementStatistics totals;
    const auto gather = [&totals](const ElementContext& element) { element.elemClass().statistics(element, totals); };
    search_end(file, search_forEach(file, selection, Purpose::Look, gather));
    if (totals.count == 0) return;
    term_resetOutput();
    term_outputLine("");
    term_output(kKez<"SUMMARYTOTAL">, totals.count, kez_pluralEnding(totals.count));
    term_outputLine("");
    valFmt_range(file.design.current, totals.range, file.design.display);
    printValuesInUse(totals);
    term_outputLine("");
    printTypeTable(totals);
}

void cmd_reportVerdict(VerifyVerdict verdict) {
    term_output(verdict.code());
    msgFac_flushQueueTo(term_outputLine);
    term_outputLine("");
}

void cmd_verify(EditedFile& file, const Selection& selection) {
    const VerifySettings& settings = file.design.verify;
    if (!settings.honoursSearch) file.design.search.mask = {};
    Tally verified(kKez<"VERIFIED">, kKez<"VERIFYTOTAL">);
    VerdictCounts counts;
    SearchWalk walk(file, Purpose::Look);
    CondValue status = search_first(walk, selection);
    for (const ElementContext& element = file.design.current; status.ok(); status = search_next(walk)) {
        if (element.isEndOfDesign()) continue;
        const VerifyVerdict verdict = verifyAndReport(element, settings);
        countVerdict(counts, element, verdict);
        if (verdict.code() >= settings.trap) {
            status = verdict.code();
            break;
        }
        verified.add(element.number());
    }
    search_end(file, status);
    if (verified.printTotal()) printVerdictCounts(counts, settings.summary);
}

}  // namespace qrx::kez
