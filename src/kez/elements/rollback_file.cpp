#include "kez/elements/rollback_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>

#include "platform/processor.h"

namespace qrx::kez::rollback_file {
namespace {

constexpr u32 kCrcPolynomial = 0x82F63B78;  // CRC-32C, reflected

constexpr std::array<std::array<u32, 256>, 4> crcTables() {
    std::array<std::array<u32, 256>, 4> tables{};
    for (u32 byte = 0; byte < 256; ++byte) {
        u32 crc = byte;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ kCrcPolynomial : crc >> 1;
        tables[0][byte] = crc;
    }
    for (u32 byte = 0; byte < 256; ++byte) {
        for (size_t table = 1; table < tables.size(); ++table) {
            const u32 previous = tables[table - 1][byte];
            tables[table][byte] = (previous >> 8) ^ tables[0][previous & 0xFF];
        }
    }
    return tables;
}

constexpr auto kCrcTables = crcTables();

u32 headerCheck(const Header& header) {
    const std::span<const u8> bytes = bytesOf(header);
    const size_t stageEnd = offsetof(Header, stage) + sizeof header.stage;
    return checkOf(bytes.subspan(stageEnd, offsetof(Header, check) - stageEnd),
                   checkOf(bytes.first(offsetof(Header, stage))));
}

bool isSound(const Header& header) { return header.magic == kMagic && header.check == headerCheck(header); }

bool isRetired(const Header& header) { return header.stage == static_cast<u32>(Stage::Retired); }

// A file shorter than a header that begins as a new one: the header that was torn as it was first written, before
// anything of the design file changed, where the file system made the file under its name. An empty file is nobody's
// header, and is the user's.
bool isTornNewHeader(std::span<const u8> bytes) {
    const Header header = headerFor(0, 0, {});
    const std::span<const u8> fixed = bytesOf(header).first(offsetof(Header, salt));
    const size_t length = std::min(bytes.size(), fixed.size());
    return !bytes.empty() && bytes.size() < sizeof header &&
           std::ranges::equal(bytes.first(length), fixed.first(length));
}

// ---- Earlier releases ----

// Two earlier releases wrote rollback files of the magic "KZrb". The first began with the design file's size before
// the change and a byte-wise FNV-1a check of the two, and named no design file; the second had the header of this one,
// but for the magic and a check that was FNV-1a, a word at a time, folded to 32 bits. Neither is applied: an open says
// that one is there, and it stays for its release to put back, unless it is retired or its header was torn as it was
// first written, when nothing of it counts.
constexpr u32 kEarlierMagic = fourCC("KZrb");

struct FirstEarlierHeader {
    ul32 magic;
    ul32 originalSize;
    ul32 check;
};
static_assert(sizeof(FirstEarlierHeader) == 12);

bool isFirstEarlierHeader(std::span<const u8> bytes) {
    constexpr u32 kBasis = 0x811C9DC5;
    constexpr u32 kPrime = 0x01000193;
    FirstEarlierHeader header;
    if (bytes.size() < sizeof header) return false;
    std::ranges::copy(bytes.first(sizeof header), writableBytesOf(header).begin());
    u32 check = kBasis;
    for (const u8 byte : bytesOf(header).first(offsetof(FirstEarlierHeader, check))) check = (check ^ byte) * kPrime;
    return header.magic == kEarlierMagic && header.check == check;
}

enum class Earlier { No, Counts, Spent };

Earlier earlierKind(std::span<const u8> bytes) {
    if (isFirstEarlierHeader(bytes)) return Earlier::Counts;
    Header header;
    if (bytes.size() < sizeof header) {
        const Header fresh = headerFor(0, 0, {});
        ul32 magic{kEarlierMagic};
        std::array<u8, offsetof(Header, salt)> fixed{};
        std::ranges::copy(bytesOf(magic), fixed.begin());
        std::ranges::copy(bytesOf(fresh.stage), fixed.begin() + sizeof magic);
        const size_t length = std::min(bytes.size(), fixed.size());
        return std::ranges::equal(bytes.first(length), std::span(fixed).first(length)) ? Earlier::Spent : Earlier::No;
    }
    std::ranges::copy(bytes.first(sizeof header), writableBytesOf(header).begin());
    const std::span<const u8> all = bytesOf(header);
    const size_t stageEnd = offsetof(Header, stage) + sizeof header.stage;
    const u32 check = foldedCheckOf(all.subspan(stageEnd, offsetof(Header, check) - stageEnd),
                                    foldedCheckOf(all.first(offsetof(Header, stage)), 0));
    if (header.magic != kEarlierMagic || header.check != check) return Earlier::No;
    return isRetired(header) ? Earlier::Spent : Earlier::Counts;
}

// ---- Pieces ----

// The pieces of a batch's body, or nothing when one does not fit: a sound check over an unsound body is another
// writer's, and none of it counts.
std::optional<std::vector<Piece>> piecesOf(std::span<const u8> body, const Header& header) {
    std::vector<Piece> pieces;
    for (ByteReader reader{ByteView(body)}; !reader.atEnd();) {
        const std::optional<PieceHeader> piece = reader.read<PieceHeader>();
        if (!piece) return std::nullopt;
        const u32 offset = piece->offset;
        const u32 length = piece->length;
        const auto kind = static_cast<PieceKind>(u16{piece->kind});
        const bool sized = kind == PieceKind::Sized;
        const bool fits = sized ? length == 0
                                : length > 0 && length <= kSector &&
                                      offset / kSector == (offset + length - 1) / kSector &&
                                      u64{offset} + length <= header.originalSize;
        const bool known = sized || kind == PieceKind::Kept || kind == PieceKind::Cut || kind == PieceKind::Rewritten;
        const bool holdsBytes = kind == PieceKind::Kept || kind == PieceKind::Cut;
        const std::optional<ByteView> bytes = holdsBytes ? reader.take(length) : ByteView();
        if (!fits || !known || !bytes) return std::nullopt;
        pieces.push_back({offset, length, kind, piece->written, std::span(bytes->begin(), bytes->end())});
    }
    return pieces;
}

}  // namespace

u32 foldedCheckOf(std::span<const u8> bytes, u32 seed) {
    constexpr u64 kBasis = 0xCBF29CE484222325;
    constexpr u64 kPrime = 0x00000100000001B3;
    u64 check = kBasis ^ seed;
    size_t at = 0;
    for (; at + sizeof(u64) <= bytes.size(); at += sizeof(u64)) {
        ul64 word;
        std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(at), sizeof(u64), writableBytesOf(word).begin());
        check = (check ^ static_cast<u64>(word)) * kPrime;
    }
    for (; at < bytes.size(); ++at) check = (check ^ bytes[at]) * kPrime;
    return static_cast<u32>(check ^ (check >> 32));
}

u32 tableCheckOf(std::span<const u8> bytes, u32 seed) {
    u32 crc = ~seed;
    size_t at = 0;
    for (; at + 4 <= bytes.size(); at += 4) {
        crc ^= u32{bytes[at]} | u32{bytes[at + 1]} << 8 | u32{bytes[at + 2]} << 16 | u32{bytes[at + 3]} << 24;
        crc = kCrcTables[3][crc & 0xFF] ^ kCrcTables[2][(crc >> 8) & 0xFF] ^ kCrcTables[1][(crc >> 16) & 0xFF] ^
              kCrcTables[0][crc >> 24];
    }
    for (; at < bytes.size(); ++at) crc = (crc >> 8) ^ kCrcTables[0][(crc ^ bytes[at]) & 0xFF];
    return ~crc;
}

u32 checkOf(std::span<const u8> bytes, u32 seed) {
    static const bool byInstruction = processor_hasCrc32c();
    return byInstruction ? ~processor_crc32c(~seed, bytes) : tableCheckOf(bytes, seed);
}

Header headerFor(u32 salt, u32 originalSize, FileId design) {
    Header header{.magic = kMagic,
                  .stage = static_cast<u32>(Stage::Live),
                  .salt = salt,
                  .originalSize = originalSize,
                  .device = design.device,
                  .node = design.node};
    header.check = headerCheck(header);
    return header;
}

u32 batchCheck(u32 salt, std::span<const u8> body) {
    const ul32 length{static_cast<u32>(body.size())};
    return checkOf(body, checkOf(bytesOf(length), checkOf(bytesOf(ul32(salt)))));
}

void Batches::add(u32 offset, PieceKind kind, u32 length, u32 written, std::span<const u8> old) {
    const PieceHeader header{
        .offset = offset, .length = static_cast<u16>(length), .kind = static_cast<u16>(kind), .written = written};
    if (isOpen_ && bytes_.size() - open_ - sizeof(BatchHeader) + sizeof header + old.size() > kMostInBatch) close();
    if (!isOpen_) {
        open_ = bytes_.size();
        bytes_.resize(open_ + sizeof(BatchHeader));  // filled in when the batch closes
        isOpen_ = true;
    }
    // Appended as they are, not first cleared and then overwritten.
    const std::span<const u8> head = bytesOf(header);
    bytes_.insert(bytes_.end(), head.begin(), head.end());
    bytes_.insert(bytes_.end(), old.begin(), old.end());
}

void Batches::reserveFor(size_t kept) {
    // Bytes that begin within a sector touch one sector more than they fill.
    const size_t body = kept + ((kept + kSector - 1) / kSector + 1) * sizeof(PieceHeader);
    // A batch closes only when a piece, of no more than a sector, does not fit.
    const size_t batches = body / (kMostInBatch - sizeof(PieceHeader) - kSector) + 1;
    bytes_.reserve(bytes_.size() + body + batches * sizeof(BatchHeader));
}

void Batches::close() {
    const std::span<const u8> body = std::span(bytes_).subspan(open_ + sizeof(BatchHeader));
    const BatchHeader header{.length = static_cast<u32>(body.size()), .check = batchCheck(salt_, body)};
    std::ranges::copy(bytesOf(header), bytes_.begin() + static_cast<ptrdiff_t>(open_));
    isOpen_ = false;
}

std::span<const u8> Batches::finish() {
    if (isOpen_) close();
    return bytes_;
}

void discard(FsFile& file) {
    static_cast<void>(path_remove(fs_fileGetPath(file)));
    static_cast<void>(fs_fileClose(file));
}

CondValue retire(FsFile& file, bool& marked) {
    const ul32 retired{static_cast<u32>(Stage::Retired)};
    CondValue status = fs_fileWriteAt(file, offsetof(Header, stage), bytesOf(retired));
    marked |= status.ok();
    if (status.ok()) status = fs_fileSync(file);
    if (status.ok()) discard(file);
    return status;
}

CondValue openLocked(FsFile& file) {
    constexpr int kTries = 4;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (const CondValue status = fs_fileOpenNotLink(file); !status.ok()) return status;
        if (const CondValue locked = fs_fileLock(file); locked != kFs<"NOFILE">) return locked;
        static_cast<void>(fs_fileClose(file));
    }
    return kFs<"NOFILE">;
}

Found classify(FsFile& file, const FsFile& design, Header& header) {
    const std::optional<FileFacts> facts = fs_fileFacts(file);
    const std::optional<FileFacts> designFacts = fs_fileFacts(design);
    // Whoever could have written it must be someone who may write the design file.
    if (!facts || !designFacts || !facts->isRegular || !file_writersMayWrite(*facts, *designFacts)) {
        return Found::Suspect;
    }
    const Outcome<size_t> read = fs_fileReadAt(file, 0, writableBytesOf(header));
    if (!read.ok() && read.status != kFs<"EOF">) return Found::Suspect;  // what it holds is not known
    const std::span<const u8> bytes = bytesOf(header).first(read.value);
    if (bytes.empty()) return Found::Foreign;  // nobody's header: the name appears only with one
    if (isTornNewHeader(bytes)) return Found::Spent;
    switch (earlierKind(bytes)) {
    case Earlier::Counts: return Found::Suspect;
    case Earlier::Spent: return Found::Spent;
    case Earlier::No: break;
    }
    if (read.value != sizeof header || !isSound(header)) return Found::Foreign;
    if (isRetired(header)) return Found::Spent;
    const FileId names{header.device, header.node};
    return names == designFacts->id ? Found::Live : Found::Suspect;
}

CondValue forEachPiece(FsFile& file, const Header& header, const std::function<bool(const Piece&)>& visit) {
    std::vector<u8> body;
    for (u64 at = sizeof(Header);;) {
        BatchHeader batch;
        const Outcome<size_t> head = fs_fileReadAt(file, at, writableBytesOf(batch));
        if (!head.ok() && head.status != kFs<"EOF">) return head.status;
        if (head.value != sizeof batch || batch.length > kMostInBatch) return kFs<"SUCCESS">;
        body.resize(batch.length);
        const Outcome<size_t> read = fs_fileReadAt(file, at + sizeof batch, body);
        if (!read.ok() && read.status != kFs<"EOF">) return read.status;
        if (read.value != body.size() || batch.check != batchCheck(header.salt, body)) return kFs<"SUCCESS">;
        const std::optional<std::vector<Piece>> pieces = piecesOf(body, header);
        if (!pieces) return kFs<"SUCCESS">;
        for (const Piece& piece : *pieces) {
            if (!visit(piece)) return kFs<"SUCCESS">;
        }
        at += sizeof batch + batch.length;
    }
}

namespace {

// The sizes that the command gave the file: it grows the file before it writes there, and cuts it only as its last
// step, when all that it cuts off is kept.
struct SizesGiven {
    u64 largest = 0;
    std::optional<u32> cutTo;
};

Outcome<SizesGiven> sizesGiven(FsFile& file, const Header& header) {
    const u32 originalSize = header.originalSize;
    SizesGiven sizes{.largest = originalSize};
    const CondValue status = forEachPiece(file, header, [&](const Piece& piece) {
        if (piece.kind == PieceKind::Sized && piece.offset >= originalSize) {
            sizes.largest = std::max<u64>(sizes.largest, piece.offset);
        }
        if (piece.kind == PieceKind::Sized && piece.offset < originalSize) sizes.cutTo = piece.offset;
        return true;
    });
    return {status, sizes};
}

// Whether every Kept or Cut piece within the file's size holds its old bytes, or a version that the command wrote.
// A Kept piece that holds neither its old bytes nor the version that it names waits for a later Rewritten one that
// names what it holds: the command writes over a piece again only once it is kept. An undo that was stopped gave the
// file its old size back before it put back what lay past the cut, which reads as zeros until then.
Outcome<bool> piecesHoldWhatTheCommandLeft(FsFile& design, FsFile& file, const Header& header, u64 size,
                                           const SizesGiven& sizes) {
    const bool regrown = sizes.cutTo && size > *sizes.cutTo;
    const auto isZero = [](u8 byte) { return byte == 0; };
    std::map<u32, u32> waiting;  // the check of what such a piece holds, by its offset
    bool left = true;
    std::vector<u8> present;
    CondValue status = kFs<"SUCCESS">;
    const CondValue walked = forEachPiece(file, header, [&](const Piece& piece) {
        if (piece.kind == PieceKind::Rewritten) {
            const auto found = waiting.find(piece.offset);
            if (found != waiting.end() && found->second == piece.written) waiting.erase(found);
            return true;
        }
        if (piece.kind != PieceKind::Kept && piece.kind != PieceKind::Cut) return true;
        if (piece.offset + piece.length > size) return true;  // cut off, as the size shows
        present.resize(piece.length);
        const Outcome<size_t> read = fs_fileReadAt(design, piece.offset, present);
        if (!read.ok() || read.value != present.size()) {
            status = read.ok() ? kFs<"READ"> : read.status;
            return false;
        }
        if (std::ranges::equal(present, piece.bytes)) return true;
        if (regrown && piece.offset + piece.length > *sizes.cutTo) {
            const size_t below = *sizes.cutTo > piece.offset ? *sizes.cutTo - piece.offset : 0;
            if (std::all_of(present.begin() + static_cast<ptrdiff_t>(below), present.end(), isZero)) return true;
        }
        left = piece.kind == PieceKind::Kept;  // a Cut piece holds bytes that the command never wrote
        const u32 check = checkOf(present);
        if (left && check != piece.written) waiting[piece.offset] = check;
        return left;
    });
    if (!status.ok()) return {status, false};
    if (!walked.ok()) return {walked, false};
    return {kFs<"SUCCESS">, left && waiting.empty()};
}

}  // namespace

Outcome<bool> isLeftByCommand(FsFile& design, FsFile& file, const Header& header) {
    const Outcome<u64> size = fs_fileSize(design);
    if (!size.ok()) return {size.status, false};
    const Outcome<SizesGiven> sizes = sizesGiven(file, header);
    if (!sizes.ok()) return {sizes.status, false};
    const bool cut = sizes.value.cutTo && size.value == *sizes.value.cutTo;
    if (!cut && (size.value < header.originalSize || size.value > sizes.value.largest)) return {kFs<"SUCCESS">, false};
    return piecesHoldWhatTheCommandLeft(design, file, header, size.value, sizes.value);
}

Outcome<bool> isAsBefore(FsFile& design, FsFile& file, const Header& header) {
    const Outcome<u64> size = fs_fileSize(design);
    if (!size.ok()) return {size.status, false};
    if (size.value != header.originalSize) return {kFs<"SUCCESS">, false};
    bool asBefore = true;
    CondValue read = kFs<"SUCCESS">;
    std::vector<u8> present;
    const CondValue status = forEachPiece(file, header, [&](const Piece& piece) {
        if (piece.kind != PieceKind::Kept && piece.kind != PieceKind::Cut) return true;
        present.resize(piece.length);
        const Outcome<size_t> got = fs_fileReadAt(design, piece.offset, present);
        if (!got.ok() || got.value != present.size()) read = got.ok() ? kFs<"READ"> : got.status;
        asBefore = read.ok() && std::ranges::equal(present, piece.bytes);
        return asBefore;
    });
    if (!status.ok() || !read.ok()) return {status.ok() ? read : status, false};
    return {kFs<"SUCCESS">, asBefore};
}

CondValue applyPieces(FsFile& design, FsFile& file, const Header& header, bool& changed) {
    const Outcome<u64> size = fs_fileSize(design);
    if (!size.ok()) return size.status;
    changed |= size.value != header.originalSize;
    // The old size first: bytes that a cut removed go back past the end.
    CondValue status = fs_fileSetEnd(design, header.originalSize);
    std::vector<u8> present;
    if (status.ok()) {
        const CondValue read = forEachPiece(file, header, [&](const Piece& piece) {
            if (piece.kind != PieceKind::Kept && piece.kind != PieceKind::Cut) return true;
            present.resize(piece.length);
            const Outcome<size_t> got = fs_fileReadAt(design, piece.offset, present);
            if (got.value == present.size() && std::ranges::equal(present, piece.bytes)) return true;
            changed = true;
            status = fs_fileWriteAt(design, piece.offset, piece.bytes);
            return status.ok();
        });
        if (status.ok()) status = read;
    }
    if (status.ok()) status = fs_fileSync(design);
    return status;
}

}  // namespace qrx::kez::rollback_file
