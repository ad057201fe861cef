// mkdesign: writes one of the sample design files.
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "support/design/samples.h"
#include "tools/text_format.h"
#include "tools/tool.h"

namespace qrx::test {
namespace {

// The kinds that take a count of elements.
struct CountedKind {
    std::string_view name;
    Design (*make)(u32 count);
};
// A function pointer carries no default argument, so `textsDesign`, which has a second parameter,
// is wrapped in a lambda.
constexpr CountedKind kCountedKinds[] = {
    {"lines", linesDesign},
    {"texts", [](u32 count) { return textsDesign(count); }},
    {"cells", cellsDesign},
    {"linked", linkedDesign},
};

// Takes the words without the file name. A counted kind needs exactly two words, the others one.
std::optional<Design> designNamed(std::span<const std::string_view> words) {
    for (const CountedKind& kind : kCountedKinds) {
        if (words.size() != 2 || words[0] != kind.name) continue;
        u32 count = 0;
        const auto [end, error] = std::from_chars(words[1].begin(), words[1].end(), count);
        // The whole word must be a number that fits: "12x" stops early, "-1" is no unsigned
        // number, and 4294967296 is out of range. All three end in the usage.
        if (error == std::errc() && end == words[1].end()) return kind.make(count);
    }
    if (words.size() != 1) return std::nullopt;
    if (words[0] == "2d") return sampleDesign2d();
    if (words[0] == "3d") return sampleDesign3d();
    if (words[0] == "library") return sampleCellLibrary();
    if (words[0] == "small") return smallDesign();
    return std::nullopt;
}

int mkdesign_main(std::span<const std::string_view> words) {
    // The last word is the file. If it is the only one, `designNamed` gets no words and the usage
    // appears.
    const std::optional<Design> design = words.empty() ? std::nullopt : designNamed(words.first(words.size() - 1));
    if (!design) {
        text_formatTo(stream_err(),
                      "Usage: mkdesign {small | 2d | 3d | library | {lines | texts | cells | linked} COUNT} FILE\n");
        return 1;
    }

    File file;
    // Each step runs only if the one before succeeded. Closing is checked too, since a write may
    // fail only then.
    if (file.open(words.back(), OpenMode::Write) || file.write(design->bytes).error || file.close()) {
        text_formatTo(stream_err(), "mkdesign: cannot write %s\n", words.back());
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace qrx::test

// tool_run flushes the standard streams, so that the usage reaches a reader that is no terminal.
int main(int argc, char** argv) {
    qrx::PlainTool tool;
    // Skips the program's name. The temporary vector lives until `mkdesign_main` returns, so the
    // span over it stays valid.
    return qrx::tool_run(
        tool, [&] { return qrx::test::mkdesign_main(std::vector<std::string_view>(argv + 1, argv + argc)); });
}
