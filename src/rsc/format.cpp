#include "rsc/format.h"

#include <bit>

#include "tools/str_util.h"

namespace qrx {

namespace {

template <size_t size>
std::string_view textOfField(const std::array<char, size>& field) {
    const std::string_view whole(field.data(), size);
    return whole.substr(0, whole.find('\0'));
}

}  // namespace

std::string_view RscHeaderFields::identText() const {
    std::string_view text = textOfField(ident).substr(0, ident.size() - 1);
    if (text.ends_with(kRscIdentEnd)) text.remove_suffix(1);
    return text;
}

void RscHeaderFields::setIdentText(std::string_view text) {
    ident = {};
    ident[text.copy(ident.data(), ident.size() - 1)] = kRscIdentEnd;
}

std::optional<RscFileHeader> rsc_makeHeader(std::string_view ident, u32 applicationVersion, DataFormatId platform) {
    const DataProps* layout = dataFmt_propsOf(platform);
    if (!layout) return std::nullopt;

    const bool version4 = platform == DataFormatId::Version4;
    RscFileHeader header;
    header.setIdentText(ident);
    header.version = version4 ? kRscVersion4 : kRscVersion5;
    header.applicationVersion = applicationVersion;
    header.magic = version4 ? kRscMagic4 : kRscMagic5;
    header.platform = platform;
    if (!version4) {
        header.aliasLists = 1;
        header.layout = *layout;
    }
    return header;
}

RscAliasField RscAliasField::ofText(std::string_view text) {
    RscAliasField field;
    text.copy(field.bytes.data(), field.bytes.size());
    return field;
}

std::string_view RscAliasField::text() const { return textOfField(bytes); }

RscAliasField RscAliasField::ofReference(u32 hash, u32 sequence, size_t length) {
    return std::bit_cast<RscAliasField>(RscAliasReference{hash, sequence, static_cast<u32>(length), 0});
}

RscAliasReference RscAliasField::reference() const { return std::bit_cast<RscAliasReference>(bytes); }

u32 rsc_hashName(std::string_view text, CaseFolding folding) {
    return folding == CaseFolding::Folded ? strUtil_storedHash(strUtil_lower(text)) : strUtil_storedHash(text);
}

}  // namespace qrx
