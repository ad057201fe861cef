#include "rsctools/qrxrv/qrxrv.h"

#include "platform/path.h"
#include "rsc/cache.h"
#include "rsc/files.h"
#include "rsctools/qrxrv/dump.h"
#include "tools/args.h"
#include "tools/file_spec.h"
#include "tools/str_util.h"
#include "tools/tool.h"
#include "tools/tool_msg.h"

namespace qrx::rv {

namespace {

constexpr std::string_view kTitle = "Quorvantelis Resource File Dump Utility";
constexpr std::string_view kOptionsVariable = "RSC_COMP";
constexpr size_t kCacheSize = 20000;

constexpr std::string_view kUsage = "\nusage: qrxrv [-flags] file\n\n"
                                    "-t<class>         restrict dump to a particular \"resourceclass\"\n"
                                    "    \t    \t       (entered as hex, decimal or char constant\n"
                                    "    \t    \t        e.g., -t'Msgs' and -t0x4d736773 are equivalent)\n"
                                    "-r<rscId>         restrict dump to a particular resource Id\n"
                                    "-v                verbose (full dump)\n";

template <typename... Values>
[[noreturn]] void refuse(std::string_view format, const Values&... values) {
    toolMsg_printErr(format, values...);
    stream_err().write(kUsage);
    tool_exit(kExitFailure);
}

// A name begins with a letter, a digit, a dot or a separator. A byte beyond ASCII is no letter.
bool isInputName(std::string_view word) {
    if (word.empty()) return false;
    const char first = word.front();
    return strUtil_isLetterOrDigit(first) || first == '.' || path_isSeparator(first);
}

void takeSwitch(Settings& settings, char letter) {
    switch (letter) {
    case 'i': break;  // the resource compiler's, with which the options variable is shared
    case 'v': settings.verbose = true; break;
    default: refuse("Unknown switch %c\n", letter);
    }
}

Settings parseSettings(const ArgVector& arguments) {
    Settings settings;
    for (const std::string& word : arguments.operands()) {
        if (settings.selection.takeOption(word)) continue;
        if (word.starts_with('-')) {
            takeSwitch(settings, word.size() > 1 ? word[1] : '-');
        } else if (!isInputName(word)) {
            refuse("%s not recognized\n", word);
        } else if (!settings.input.empty()) {
            refuse("more than one input file not supported.\n          1st file -> (%s)\n extraneous file -> (%s)\n",
                   settings.input, word);
        } else {
            settings.input = fileSpec_withDefaultExtension(word, kRscExtension);
        }
    }
    if (settings.input.empty()) refuse("An input file name must be specified.\n");
    return settings;
}

int dump(const Settings& settings) {
    static_cast<void>(rsc_initCache(kCacheSize));  // only too small a size is refused
    const Result<RscFileHandle> opened = rsc_openFile(settings.input, kRscRead);
    const OpenRscFile file(opened);
    const Result<RscClassMap> map = opened ? rsc_getClassMap(*opened) : opened.status();
    if (!map) {
        toolMsg_printErr("Cannot open file (%s).\n", settings.input);
        return map.status();
    }
    return qrxrv_dumpFile(settings, file.handle(), *map) ? kExitSuccess : kExitFailure;
}

}  // namespace

int qrxrv_main(Arguments arguments) {
    PlainTool dumper;
    return tool_run(dumper, [&] {
        toolMsg_banner(kToolVersion, kTitle);
        return dump(parseSettings(args_build(kOptionsVariable, arguments)));
    });
}

}  // namespace qrx::rv
