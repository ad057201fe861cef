// Pulls from an archive the members that define wanted names.
//
// The order is that of going through the directory again and again, pulling each member that defines a name which is
// wanted just then, until a round pulls nothing. A chain of members that each want the one before would make that
// quadratic, so each wanted name is instead looked up once, and its members are queued for the turn at which the rounds
// would next come by them.
#include <queue>

#include "linker/qrxld/link.h"
#include "linker/qrxld/symbols.h"
#include "objfmt/archive.h"

namespace qrx::ld {

namespace {

// That one record of the directory has this name.
struct Offer {
    std::string_view name;
    size_t record = 0;
    size_t position = 0;    // of the record's member
    Offer* next = nullptr;  // another record with the same name
};

struct Turn {
    size_t round = 0;
    size_t record = 0;

    auto operator<=>(const Turn&) const = default;
};

struct Candidate {
    Turn turn;
    size_t position = 0;
    const LinkSymbol* wanted = nullptr;

    bool operator>(const Candidate& other) const { return turn > other.turn; }
};

class LibrarySearch {
public:
    LibrarySearch(Link& link, const Archive& archive)
        : link_(link),
          archive_(archive),
          archiveName_(link.messages.current.file),
          pulled_(archive.members.size()),
          claims_(archive.file) {
        indexDirectory();
    }

    void run() {
        for (const Offer& offer : offers_) {
            const LinkSymbol* symbol = nameHash_find(link_.symbols.byName, offer.name);
            if (symbol && qrxld_isWanted(*symbol)) queue_.push({{0, offer.record}, offer.position, symbol});
        }
        while (!queue_.empty()) {
            const Candidate candidate = queue_.top();
            queue_.pop();
            if (!isPulled(candidate.position) && qrxld_isWanted(*candidate.wanted)) pull(candidate);
        }
    }

private:
    void indexDirectory() {
        ArchiveSymbolDirectory directory = archive_rewind(archive_);
        for (size_t record = 0; const std::optional<size_t> position = archive_nextMember(directory); ++record) {
            while (const std::optional<std::string_view> name = archive_nextSymbol(directory)) {
                Offer& offer = offers_.emplace_back(Offer{*name, record, *position});
                Offer* first = nameHash_find(offersByName_, *name, [&](std::string_view) { return &offer; });
                if (first != &offer) offer.next = std::exchange(first->next, &offer);
            }
        }
    }

    // The member's data, which is checked only now, with its entry and its name: a member that is never pulled may be
    // damaged.
    ByteView dataOf(size_t position) {
        link_.messages.current = Location::ofFile(archiveName_);
        const ArchiveMember* member = archive_readMember(archive_, position);
        if (!member) reading_reportDamage(kLibraryFile, "a directory record names no member");
        const std::optional<std::string_view> name = archive_memberName(archive_, *member);
        if (!name) reading_reportDamage(kLibraryFile, kArchiveNameOutside);

        link_.messages.current = {*name, archiveName_};
        const std::optional<ByteView> data = archive_memberData(archive_, *member);
        if (!data) tool_fatal("Error reading from archive file");
        if (!claims_.claim(bytesOfText(*name)) || !claims_.claim(*data)) {
            reading_reportDamage(kLibraryFile, kArchiveMembersOverlap);
        }
        return *data;
    }

    // A position that the table does not have is refused when it is pulled.
    bool isPulled(size_t position) const { return position < pulled_.size() && pulled_[position]; }

    void pull(const Candidate& candidate) {
        const ByteView file = dataOf(candidate.position);
        pulled_[candidate.position] = true;
        if (magicOf(file) != kModuleMagic) qrxld_damagedModule("it is no compiled module");

        const std::deque<LinkSymbol>& symbols = link_.symbols.all;
        size_t known = symbols.size();
        qrxld_readModule(link_, file);
        for (; known < symbols.size(); ++known) {
            if (qrxld_isWanted(symbols[known])) queueOffers(symbols[known], candidate.turn);
        }
    }

    void queueOffers(const LinkSymbol& symbol, Turn now) {
        for (const Offer* offer = nameHash_find(offersByName_, symbol.name); offer; offer = offer->next) {
            const size_t round = offer->record > now.record ? now.round : now.round + 1;
            queue_.push({{round, offer->record}, offer->position, &symbol});
        }
    }

    Link& link_;
    const Archive& archive_;
    std::string_view archiveName_;
    std::vector<bool> pulled_;  // by position
    ArchiveClaims claims_;
    std::deque<Offer> offers_;
    NameHashTable<Offer> offersByName_;
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<>> queue_;
};

}  // namespace

void qrxld_searchLibrary(Link& link, ByteView file) {
    if (!link.symbols.anyUndefined()) return;
    const Archive archive = reading_requireSound(archive_openHeader(file), kLibraryFile);
    LibrarySearch(link, archive).run();
}

}  // namespace qrx::ld
