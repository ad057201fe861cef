#include "kez/elements/rollback.h"
#include "kez/elements/rollback_file.h"
#include "tools/text_format.h"

namespace qrx::kez {
namespace {

constexpr size_t kNameCheckDigits = 8;  // of a shortened name, as "%08lx" writes its check

constexpr bool isContinuationByte(u8 byte) { return (byte & 0xC0) == 0x80; }  // of a UTF-8 character

// The name with the suffix, or, when that would be too long for a name, as much of it as leaves room for a check of
// the whole. Either ends in the suffix, which no design file's name may.
std::string rollbackName(std::string_view name) {
    if (name.size() + kRollbackSuffix.size() <= kLongestName) return std::string(name).append(kRollbackSuffix);
    size_t kept = kLongestName - kRollbackSuffix.size() - kNameCheckDigits - 1;
    while (kept > 0 && isContinuationByte(static_cast<u8>(name[kept]))) --kept;  // not inside a character
    const u32 check = rollback_file::foldedCheckOf({reinterpret_cast<const u8*>(name.data()), name.size()});
    return text_format("%s~%08lx%s", name.substr(0, kept), check, kRollbackSuffix);
}

}  // namespace

std::string rollback_pathOf(const FsFile& design) {
    const std::string path = path_followLinks(fs_fileGetPath(design));
    const std::string_view folder = path_directory(path);
    return std::string(folder).append(rollbackName(path_fileName(path)));
}

bool rollback_isRollbackName(std::string_view path) { return path.ends_with(kRollbackSuffix); }

}  // namespace qrx::kez
