#include "fuzz/targets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "fuzz/resource_exercise.h"
#include "platform/path.h"
#include "platform/standard_input.h"
#include "rsc/files.h"
#include "rsc/load.h"
#include "support/design/samples.h"
#include "support/programs.h"
#include "tools/str_util.h"
#include "tools/text_format.h"

namespace qrx::test {

namespace {

using Words = std::vector<std::string>;

void require(bool holds, std::string_view promise, const Outcome& outcome = {}) {
    if (holds) return;
    std::fprintf(stderr, "%s\nBroken promise: %s\n", outcome.output.c_str(), std::string(promise).c_str());
    std::abort();
}

// Runs a program that makes `output`, and answers whether it did.
bool make(Program program, const Words& words, std::string_view output) {
    const Outcome outcome = runProgram(program, words);
    require(path_exists(output) == (outcome.status == 0), "there is an output just when the status is 0", outcome);
    return outcome.status == 0;
}

// Holds uses of the names that the seed archives and interfaces define.
void writeWantingModule() {
    static const std::string module = [] {
        writeFile("wants.qc", "long f(), one(), more(); nativeCode long open(); extern long v, ab; long *p = &v;"
                              "long main() { return f() + one() + more() + open() + ab; }");
        require(make(cc::qrxcc_main, {"-c", "wants.qc"}, "wants.qo"), "the fixed source compiles");
        return readFile("wants.qo");
    }();
    writeFile("wants.qo", module);
}

// The length of the input chooses an option.
void source(std::string_view input) {
    constexpr std::array kOptions{"-g", "-p", "-v", "-b", "-rnoAnsiDeclOn"};

    writeFile("in.qc", input);
    if (!make(cc::qrxcc_main, {"-c", "-gl", kOptions[input.size() % kOptions.size()], "in.qc"}, "in.qo")) return;
    const Outcome link = runProgram(ld::qrxld_main, {"-g", "in.qo"});
    require(link.output.find("Damaged") == std::string::npos, "the compiler's modules are sound", link);
}

using Resources = std::multiset<std::tuple<u32, i32, std::string>>;

// The user's resources as the library loads them, without the zeros at their ends. None if one cannot be loaded.
std::optional<Resources> loadedResources(std::string_view path) {
    const OpenRscFile file(rsc_openPath(path, kRscRead));
    const Result<RscClassMap> map = rsc_getClassMap(file.handle());
    require(file.isOpen() && map, "the compiler's files are sound");
    Resources resources;
    for (const RscMappedClass& type : map->classes) {
        if (type.type == kDataDefType || type.type == kAliasListType) continue;
        for (const RscIndexEntry& entry : type.entries) {
            const Result<RscBlock> block = rsc_readResource(file.handle(), type.type, entry);
            if (!block) return std::nullopt;
            const std::string_view data = ByteView(block->view()).chars();
            resources.emplace(type.type, entry.id, data.substr(0, data.find_last_not_of('\0') + 1));
        }
    }
    return resources;
}

bool mentions(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view word) { return text.find(word) != text.npos; });
}

void resourceSource(std::string_view input) {
    constexpr u64 kLargestExamined = 1 << 18;  // a short source can ask for gigabytes of zeros
    constexpr std::array kFormats{"-fsparc", "-fpc", "-fmac", "-frs6000", "-f4x"};
    constexpr std::string_view kPlain = "-w";  // has no effect
    constexpr std::array<std::string_view, 3> kDefinitionOptions{kPlain, "-r", "-zs"};

    writeFile("in.r", input);
    const Words common{"-i" QRX_INCLUDE_FOLDER, "in.r"};
    const auto compile = [&](Words words) {
        words.insert(words.end(), common.begin(), common.end());
        return runProgram(rc::qrxrc_main, words);
    };
    const Outcome native = compile({"-honative.h", "-onative.rsc"});
    require(native.status != 0 || path_exists("native.rsc"), "a run that succeeds has an output", native);
    if (!path_exists("native.rsc") || std::filesystem::file_size("native.rsc") > kLargestExamined) return;
    runProgram(rv::qrxrv_main, {"-v", "native.rsc"});

    const std::string_view definitions = kDefinitionOptions[input.size() % kDefinitionOptions.size()];
    const Outcome other =
        compile({"-hoother.h", "-oother.rsc", kFormats[input.size() % kFormats.size()], std::string(definitions)});
    if (!path_exists("other.rsc")) return;

    // These let a source depend on the format, or bring definitions of its own.
    if (mentions(input, {"sizeof", "pragma", "dDef"})) return;

    const std::optional<Resources> loaded = loadedResources("other.rsc");
    const bool described = definitions == kPlain && !mentions(other.output, {"grouped evenly", "cannot be generated"});
    require(loaded || !described, "what has a definition can be loaded", other);
    require(other.status != 0 || readFile("other.h") == readFile("native.h"), "the header is the same in every format",
            other);
    require(!loaded || loaded == loadedResources("native.rsc"), "the values are the same in every format", other);
}

void typeSource(std::string_view input) {
    writeFile("in.mt", input);
    if (!make(tg::qrxtg_main, {"in.mt"}, "in.r") || !mentions(readFile("in.r"), {"="})) return;
    const Outcome compilation = runProgram(rc::qrxrc_main, {"-i" QRX_INCLUDE_FOLDER, "in.r"});
    require(compilation.status == 0, "what the generator writes compiles", compilation);
}

void loadSpecification(std::string_view input) {
    writeFile("in.dls", input);
    make(df::qrxdf_main, {"-win.def", "in.dls"}, "in.dlo");
}

void module(std::string_view input) {
    writeFile("in.qo", input);
    make(ld::qrxld_main, {"-g", "-mnl", "in.qo"}, "in.qa");
    if (make(ar::qrxar_main, {"a", "in.ql", "in.qo"}, "in.ql")) {
        const Outcome listing = runProgram(ar::qrxar_main, {"tv", "in.ql"});
        require(listing.status == 0, "the librarian's archives are sound", listing);
    }
}

// Members of the seed archives are extracted, one of them twice, and deleted.
void archive(std::string_view input) {
    writeWantingModule();
    writeFile("in.ql", input);
    make(ld::qrxld_main, {"-m", "wants.qo", "in.ql"}, "wants.qa");
    runProgram(ar::qrxar_main, {"tv", "in.ql"});
    runProgram(ar::qrxar_main, {"x", "in.ql", "one.qo", "notes.txt", "one.qo"});
    for (const Words& change : {Words{"d", "in.ql", "one.qo"}, Words{"a", "in.ql", "wants.qo"}}) {
        writeFile("in.ql", input);
        const Outcome outcome = runProgram(ar::qrxar_main, change);
        require(outcome.status == 0 || readFile("in.ql") == input, "a failure leaves the archive as it was", outcome);
    }
}

void interface(std::string_view input) {
    writeWantingModule();
    writeFile("in.dlo", input);
    make(ld::qrxld_main, {"-m", "wants.qo", "in.dlo"}, "wants.qa");

    writeFile("defines.qc", "long v, w = 1; long f() { return v; }");
    make(cc::qrxcc_main, {"-c", "defines.qc"}, "defines.qo");
    make(ld::qrxld_main, {"defines.qo", "-ein.dlo"}, "defines.qa");
}

void resourceFile(std::string_view input) {
    constexpr const char* kFormats[] = {"-fsparc", "-fvax", "-fmac", "-fnative"};
    writeFile("in.rsc", input);
    runProgram(rv::qrxrv_main, {"-v", "in.rsc"});
    if (make(ra::qrxra_main, {kFormats[input.size() % std::size(kFormats)], "-oout.rsc", "in.rsc"}, "out.rsc")) {
        require(exerciseResourceFile("out.rsc"), "a merged file can be opened and changed");
        require(exerciseResourceFile("out.rsc"), "and so can a changed one");
    }
    writeFile("copy.rsc", input);
    exerciseResourceFile("copy.rsc");
    require(readFile("in.rsc") == input, "reading changes no byte");
    const Outcome merge = runProgram(ra::qrxra_main, {"-f4x", "in.rsc"});
    require(merge.status == 0 || readFile("in.rsc") == input, "a failure leaves the library as it was", merge);
}

Outcome edit(std::string_view commands) {
    writeFile("in.kez", std::string("set output/nopage\n").append(commands).append("\nexit\n"));
    return runProgram(kez::kez_main, {"in.dgn", "@in.kez"});
}

// Does many things to copies of one design in a single run, because the editor's start takes longer than any of them.
class DesignSession {
public:
    explicit DesignSession(std::string_view design) : design_(design) {}

    // Opens the file, which is a new copy unless an earlier step has named it. Answers the step's number.
    size_t add(const std::string& file, std::string_view commands) {
        if (!path_exists(file)) writeFile(file, design_);
        script_ += text_format("%s\nkez %s\n%s\n", kDivider, file, commands);
        return stepCount_++;
    }

    void run() {
        writeFile("in.dgn", design_);
        outcome_ = edit(std::string("set output/echo\n").append(script_).append(kDivider));
        const std::string_view all = outcome_.output;
        for (size_t at = all.find(kDivider), end; (end = all.find(kDivider, at + 1)) != all.npos; at = end) {
            outputs_.push_back(all.substr(at, end - at));
        }
        expect(outputs_.size() >= stepCount_, "the editor knows all the commands");
    }

    bool says(size_t step, std::string_view text) const { return outputs_[step].find(text) != std::string_view::npos; }

    // The counts of the verdicts.
    std::string_view totals(size_t step) const {
        return outputs_[step].substr(std::min(outputs_[step].rfind(" verified"), outputs_[step].size()));
    }

    void expect(bool holds, std::string_view promise) const { require(holds, promise, outcome_); }

private:
    // Longer than the names that messages quote. Steps that show more of a design than those must come last.
    static constexpr std::string_view kDivider = "set output/nopage/nopage/nopage/nopage/nopage/nopage/nopage";

    std::string_view design_;
    std::string script_;
    size_t stepCount_ = 0;
    Outcome outcome_;
    std::vector<std::string_view> outputs_;
};

void designFile(std::string_view input) {
    const std::string verify = "verify whole /notrap /report=incompatible /summary=all";
    const std::string changes[] = {
        "patch wtf/automatic 2:end",
        "patch wid/automatic 2:end\nrepair 2:end",
        "delete 4:end\nundelete 5:end /all",
        "undelete 2:end /all\nremove 5:7\nundemarcate",
        "modify length=40 5:6\nmodify characters=\"abc\" 2:end\nmodify status=deleted 7",
        "set repair /attrflag=remove /celddup=delete /datazero=delete /proplock=repair\nrepair 2:end",
    };

    DesignSession session(input);
    const size_t verified = session.add("seen.dgn", verify);
    session.add("repaired.dgn", "repair whole /logging");
    const size_t repairedAgain = session.add("repaired.dgn", "repair whole /logging");
    session.add("restored.dgn", "delete whole\nundelete whole /all");
    std::vector<size_t> changed;
    for (const std::string& commands : changes) {
        const std::string file = text_format("changed%d.dgn", changed.size());
        changed.push_back(session.add(file, commands + "\n" + verify));
        session.add(file, verify);
    }
    session.add("seen.dgn", "type/full whole /all\ntype/dump 2:5\nsummary whole");
    session.run();

    session.expect(readFile("seen.dgn") == input, "looking changes no byte");
    const bool needsPatch = session.says(verified, "FTLELEM") || session.says(verified, "EWTFBAD");
    session.expect(!session.says(repairedAgain, " repaired\n") || needsPatch, "one repair is enough");
    for (const size_t step : changed) {
        // The values of a header that is too short lie in other elements, and are read once.
        if (session.says(step, "DGNHDRLEN")) continue;
        session.expect(session.totals(step) == session.totals(step + 1), "a changed file verifies as when opened anew");
    }
    if (session.says(verified, "DGN-")) return;
    session.expect(readFile("repaired.dgn") == input, "repair leaves a good file alone");
    session.expect(readFile("restored.dgn") == input || session.says(verified, "deleted"), "undelete undoes delete");
}

// Types the lines at the editor. Unlike a command file they answer its questions too, and go on after a mistake.
Outcome typeAtEditor(std::string_view lines) {
    stream_in().divert(std::string("set output/nopage\n").append(lines), StreamKind::Terminal);
    Outcome outcome = runProgram(kez::kez_main, {"in.dgn"});
    stream_in().divert(std::nullopt);
    return outcome;
}

// Commands write the files that they name. It takes quotes or a backslash to name one in another folder, so those are
// left only to commands that name none. No command file is run: a journal that runs itself grows without measure.
std::string confinedToFolder(std::string_view lines) {
    constexpr std::string_view kNamingNoFile[] = {"type ", "find ", "modify ", "evaluate ", "set search", "set prompt"};
    std::string confined;
    for (const std::string_view line : strUtil_split(lines, '\n')) {
        const bool namesNoFile =
            std::ranges::any_of(kNamingNoFile, [line](auto verb) { return line.starts_with(verb); });
        const std::string_view barred = namesNoFile ? "@\r" : "@\r\"\\";
        std::ranges::copy_if(line, std::back_inserter(confined),
                             [barred](char c) { return barred.find(c) == barred.npos; });
        confined += '\n';
    }
    return confined;
}

// Gives the patches something to find.
Design damagedDesign() {
    Design design = smallDesign();
    design.at<kez::ComplexHeader>(6).wordsInDescription = 20;
    design.at<kez::ElementPrefix>(14).wordsToFollow = 20;
    return design;
}

// The lengths of the inputs choose among the sample files.
void writeSomeDesign(size_t choice) {
    static const Design designs[] = {smallDesign(), damagedDesign(), sampleDesign2d(), sampleDesign3d(),
                                     sampleCellLibrary()};
    writeFile("in.dgn", designs[choice % std::size(designs)].chars());
}

void commandLine(std::string_view input) {
    writeSomeDesign(input.size());
    typeAtEditor(confinedToFolder(input));
}

void helpLibrary(std::string_view input) {
    const ScopedVariable folder("QV_KEZ", ".");
    writeFile("kezhelp.txt", std::string("#1 known\nThe known text.\n#\n").append(input));
    writeSomeDesign(0);

    // Each answer meets a Topic, a Subtopic or a More prompt, whichever the library has led to.
    const Outcome outcome =
        typeAtEditor("help known\n\n\n"
                     "help\n\n?\nco\n?\n/\n*\n\n\n\nhelp patch wtf\n?\n\n\nhelp type/full\ns\n\n\nhelp * *\n\n\nd\n\n");
    require(outcome.output.find("The known text.") != std::string::npos, "the help library is read", outcome);
}

void overrideFile(std::string_view input) {
    const ScopedVariable folder("KEZ_HELPLIB", ".");
    writeFile(std::string(path_fileName(path_program().value())) + ".mgx",
              std::string(input).append("\n:FS\nNOFILE:overridden\n"));
    writeSomeDesign(input.size());
    const Outcome outcome =
        typeAtEditor("type/full whole\nsummary whole\nmodify pbits=locked 4:9/logging\nverify whole/all\n"
                     "delete whole\nrepair whole/logging\nbackup\nshow all\nnonsense\nkez missing\n");
    require(outcome.output.find("NOFILE: overridden") != std::string::npos, "the override file is read", outcome);
}

constexpr FuzzTarget kTargets[] = {
    {"source", source},
    {"resource-source", resourceSource},
    {"type-source", typeSource},
    {"load-specification", loadSpecification},
    {"module", module},
    {"archive", archive},
    {"interface", interface},
    {"resource-file", resourceFile},
    {"design-file", designFile},
    {"command-line", commandLine},
    {"help-library", helpLibrary},
    {"override-file", overrideFile},
};

}  // namespace

std::span<const FuzzTarget> fuzz_targets() { return kTargets; }

void fuzz_run(const FuzzTarget& target, std::string_view input) {
    // Dialogues must meet the end of their input, not wait for someone to type.
    static const bool silenced = std::freopen("/dev/null", "r", stdin) != nullptr;
    require(silenced, "there is a /dev/null");

    const ScratchFolder folder;
    target.feed(input);
    for (const std::string& file : folder.files()) {
        // A source can give its interface header any name.
        require(!file.starts_with(".qrx-") || file.ends_with(".h"), "no work file is left");
    }
}

}  // namespace qrx::test
