/*
 * Formats resource contents for the dump: hex lines with a character column, data definitions in a
 * form like their source, and string lists with one line per entry. The two listings answer an
 * error status if the bytes do not have the expected structure, while the hex dump takes any
 * bytes. Characters that cannot be shown become dots.
 */
#include "rsctools/qrxrv/listings.h"

#include <algorithm>
#include <functional>

#include "datafmt/data_def.h"
#include "rsc/list_resource.h"
#include "tools/str_util.h"
#include "tools/tool_msg.h"

namespace qrx::rv {

namespace {

constexpr size_t kBytesPerLine = 16;

// The text with a dot for each character that `isShown` refuses.
template <typename Test>
std::string dotted(std::string_view text, Test isShown) {
    std::string shown(text);
    std::replace_if(shown.begin(), shown.end(), std::not_fn(isShown), '.');
    return shown;
}

void finishHexLine(ByteView line, size_t missingBytes) {
    // A byte takes three columns, two digits and a space, so each missing one is made up by three
    // spaces. A line of 10 bytes gets 18, which keeps the bar in place.
    for (; missingBytes > 0; --missingBytes) toolMsg_printOut("   ");
    toolMsg_printOut("| %s\n", dotted(line.chars(), qrxrv_isPrintable));
}

// The four columns change meaning with the kind: for an array the last two are its counts, for a
// structure's start and end they name classes. A kind outside the list prints nothing.
void printItem(const DataDefEntry& item) {
    const std::string_view kind = dataDef_kindName(item.kind);
    switch (item.kind.get()) {
    case DTYPE_CHAR:
    case DTYPE_SHORT:
    case DTYPE_LONG:
    case DTYPE_DOUBLE:
        return toolMsg_printOut("    {%s,\t%d,\t%s,\t%s}", kind, item.alignment,
                                dataDef_attributeName(item.kind, item.attribute), dataDef_flagsText(item));
    case DTYPE_ARRAY:
        return toolMsg_printOut("    {%s,\t0,\t%d,\t%d}", kind, item.elementCount(), item.itemsPerElement());
    case DTYPE_VOID: return toolMsg_printOut("    {%s,\t0,\t0,\t0}", kind);
    case DTYPE_STRUCT:
        return toolMsg_printOut("    {%s,\t%d,\t0,\t%s}", kind, item.alignment, dataDef_kindName(item.structClass()));
    case DTYPE_ENDSTRUCT:
        return toolMsg_printOut("    {%s,\t%d,\t%s,\t%s}", kind, item.alignment,
                                dataDef_kindName(item.firstMemberClass()), dataDef_kindName(item.structClass()));
    default: return;
    }
}

}  // namespace

bool qrxrv_isPrintable(char c) { return strUtil_isPrintable(c) || c == '\t'; }

void qrxrv_hexDump(ByteView bytes) {
    // Empty input still gives one line, with 45 blanks and the bar but no offset. The loop below
    // would print nothing.
    if (bytes.empty()) return finishHexLine(bytes, kBytesPerLine - 1);
    // 20 bytes give two lines, at 000000 and 000010, the second with 4 bytes and 36 blanks.
    for (size_t offset = 0; offset < bytes.size(); offset += kBytesPerLine) {
        const ByteView line = bytes.clip(offset, kBytesPerLine);
        toolMsg_printOut("%.6x  ", offset);
        for (const u8 byte : line) toolMsg_printOut("%.2x ", byte);
        finishHexLine(line, kBytesPerLine - line.size());
    }
}

QrxStatus qrxrv_printDataDef(ByteView resource, i32 id) {
    const std::optional<DataDefView> items = dataDef_itemsOf(resource);
    // Tested before the heading, so bytes that are not a data definition produce no output here.
    if (!items) return QRXERR_BADSTEP;
    toolMsg_printOut("DataDefBlock %s =\n{\n", qrxrv_quotedCode(static_cast<u32>(id)));
    for (const DataDefEntry& item : *items) {
        printItem(item);
        // The last item is known by its address, not its value, as equal items may occur. This
        // needs the loop to run by reference.
        toolMsg_printOut(&item == &items->back() ? "\n" : ",\n");
    }
    toolMsg_printOut("};\n");
    return QRX_SUCCESS;
}

QrxStatus qrxrv_printStringList(ByteView list) {
    return rsc_walkList(list, [](const ListEntry& entry) {
        // As a signed byte, 0x80 and above is negative and becomes a dot, as do control
        // characters. A tab is a dot here too, unlike in qrxrv_isPrintable.
        const std::string text = dotted(entry.text, [](char c) { return static_cast<i8>(c) >= ' '; });
        // An entry without words is listed under number 0.
        toolMsg_printOut("  %6d=(%s)\n", entry.words.empty() ? 0 : entry.words.front().get(), text);
        return QRX_SUCCESS;
    });
}

// Does not test the characters. printId checks them first, whereas the class heading prints the
// number beside them.
std::string qrxrv_quotedCode(u32 code) {
    const std::array<char, 4> characters = fourCC_characters(code);
    return text_format("'%c%c%c%c'", characters[0], characters[1], characters[2], characters[3]);
}

}  // namespace qrx::rv
