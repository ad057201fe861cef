// qrxvm: the test machine and the module listings, for transcripts.
#include "platform/file.h"
#include "support/machine/fault.h"
#include "support/machine/listing.h"
#include "support/machine/machine.h"
#include "tools/tool.h"
#include "tools/tool_msg.h"

namespace qrx::test {

namespace {

// The status when a MachineFault ends the run. A program whose last result is 99 leaves with the
// same number, so only the message tells the two apart.
constexpr int kExitFault = 99;

constexpr std::string_view kUsage =
    "usage: qrxvm run [-cADDRESS] [-dADDRESS] APPLICATION [COMMAND...]\n"
    "           Runs main, or else the commands, each given by name or number, and leaves with the last result.\n"
    "           -c and -d place the code and the data segment.\n"
    "       qrxvm code|symbols|debug MODULE\n"
    "           Lists that part of a compiled module.";

// The first word on the command line picks the entry, and its function gets the whole module as
// bytes. A new listing needs a row here and a mention in kUsage.
constexpr std::pair<std::string_view, void (*)(ByteView)> kListings[] = {
    {"code", listing_code}, {"symbols", listing_symbols}, {"debug", listing_debugArea}};

std::optional<u32> numberIn(std::string_view word) { return strUtil_leadingInteger(word, kBaseByPrefix); }

// A word that reads as a number is tried as a command number first. If no command has that number,
// the same word is still looked up as a name, and only then is it a fault.
Address commandAddress(const Application& application, std::string_view command) {
    const std::optional<u32> number = numberIn(command);
    if (number && application.commandsByNumber.contains(*number)) return application.commandsByNumber.at(*number);
    const auto named = application.commandsByName.find(command);
    if (named == application.commandsByName.end()) machine_fault("no command %s", command);
    return named->second;
}

int runApplication(Arguments words) {
    SegmentAddresses addresses;
    // Options end at the first word without a dash. An empty word ends them too, since its first
    // character is the closing zero.
    for (; !words.empty() && words.front()[0] == '-'; words = words.subspan(1)) {
        std::string_view word = words.front();
        // A match takes the prefix off the local copy of the word, so that "-c4096" leaves "4096"
        // for numberIn. The second prefix is tried only when the first did not match, and a prefix
        // without a number gets the usage text.
        const bool ofCode = strUtil_consume(word, "-c");
        if ((!ofCode && !strUtil_consume(word, "-d")) || !numberIn(word)) machine_fault(kUsage);
        (ofCode ? addresses.code : addresses.data) = *numberIn(word);
    }
    if (words.empty()) machine_fault(kUsage);

    // All the commands run on this one machine, in the order given.
    Machine machine(application_readImage(words.front()), addresses);
    if (words.size() == 1) {
        if (!machine.application().main) machine_fault("no main");
        return machine.run(*machine.application().main);
    }
    int status = 0;
    // Each result replaces the one before. A fault leaves the loop at once, so the commands after
    // it do not run.
    for (const char* command : words.subspan(1)) status = machine.run(commandAddress(machine.application(), command));
    return status;
}

int dispatch(Arguments words) {
    // Both forms need a second word: the application or an option after "run", the module after
    // the name of a listing.
    if (words.size() < 2) machine_fault(kUsage);
    if (std::string_view(words[0]) == "run") return runApplication(words.subspan(1));
    for (const auto& [name, list] : kListings) {
        if (name != words[0]) continue;
        std::vector<u8> module;
        if (const SystemError error = file_readBytes(words[1], module)) machine_fault("%s: %s", words[1], error.text());
        list(module);
        return kExitSuccess;
    }
    machine_fault(kUsage);
}

// Puts the program's name before fatal messages. The handler in main reports machine faults
// through it as well, so both kinds read alike.
class MachineTool final : public Tool {
public:
    void reportFatal(std::string_view text) override { toolMsg_printErr("qrxvm: %s\n", text); }
};

}  // namespace

}  // namespace qrx::test

int main(int count, char** words) {
    qrx::test::MachineTool tool;
    return qrx::tool_run(tool, [&] {
        // The fault is caught inside the function given to tool_run, which therefore sees an
        // ordinary return with status 99.
        try {
            return qrx::test::dispatch(qrx::process_arguments(count, words).subspan(1));
        } catch (const qrx::test::MachineFault& fault) {
            tool.reportFatal(fault.text);
            return qrx::test::kExitFault;
        }
    });
}
