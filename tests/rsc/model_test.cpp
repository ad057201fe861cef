// Random sequences of changes, made to resource files and to plain maps, must leave both with the same contents.
#include <map>
#include <random>

#include "rsc/cache.h"
#include "rsc/compress.h"
#include "rsc/flush.h"
#include "rsc/index.h"
#include "rsc/library_fixture.h"
#include "rsc/query.h"

namespace qrx::test {
namespace {

constexpr int kFileCount = 14;      // more than there are streams
constexpr i32 kLargeType = 10'500;  // resources: more than the clean blocks hold
constexpr int kSteps = 12'000;
// The first type fills the large file. The last is used with a single id, so whole types often
// come and go.
constexpr std::array kTypes{kText, fourCC("More"), fourCC("Rare")};

// The long two are one alias in a version 4 file.
constexpr std::array<std::string_view, 8> kAliases{
    "", "", "", "ab", "bA", "sixteen-letters-", "a-name-of-many-letters-1", "a-name-of-many-letters-2"};

using Key = std::tuple<u32, i32, std::string>;
using Contents = std::map<Key, std::string>;

// A file together with what it should contain. The maps are keyed by the alias as the file stores
// it, not as the caller gave it.
struct ModelFile {
    std::string name;
    RscFileHandle handle;
    Contents contents;
};

// Each step makes one change to a library file and to its map, and asserts the status that the map
// predicts. Failures of the library, such as a missing resource or a duplicate alias, are
// therefore checked as closely as successes.
class Model : public RscTest, public ::testing::WithParamInterface<DataFormatId> {
protected:
    u32 below(size_t limit) { return static_cast<u32>(random_() % limit); }

    // A count and as many longs, so that a foreign file has something to convert.
    std::string newData() {
        // The count has to agree with the longs that follow, since the definition takes the
        // array's length from it when converting. The data is 4 to 24 bytes long.
        const u32 count = below(6);
        std::string data = words({count});
        for (u32 index = 0; index < count; ++index) data += words({static_cast<i64>(random_())});
        return data;
    }

    // Version 4 keeps 16 characters: both long aliases become "a-name-of-many-l", and so collide
    // there.
    std::string stored(std::string_view alias) const {
        return std::string(GetParam() == DataFormatId::Version4 ? alias.substr(0, 16) : alias);
    }

    void start() {
        // Defines the layout for all three types in one separate file, which stays open during the
        // steps. Foreign files need it to convert their data.
        const RscFileHandle definitions = create("definitions.rsc");
        for (const u32 type : kTypes) {
            define(definitions, type,
                   {DataDefEntry::scalar(DTYPE_LONG, 4, 0, 0), DataDefEntry::array(kCountFromData, 1),
                    DataDefEntry::scalar(DTYPE_LONG, 4, 0, ARRAYMEM)});
        }
        for (int index = 0; index < kFileCount; ++index) {
            const std::string name = "file" + std::to_string(index) + ".rsc";
            files_.push_back({name, create(name, GetParam(), index == 1 ? kRscFlushAlways : kRscRead), {}});
        }
        ModelFile& large = files_.front();
        // The assignment yields the string kept in the map, so file and map get the same bytes.
        for (i32 id = 0; id < kLargeType; ++id) put(large.handle, id, large.contents[{kText, id, ""}] = newData());
        // Closing writes the index out; from here on it has to be read back from the file.
        reopen(large);
    }

    void reopen(ModelFile& file) {
        close(file.handle);
        file.handle = open(file.name, kRscWrite);
    }

    // The resource that the library takes an id and an alias to mean.
    static Contents::iterator meantBy(ModelFile& file, const Key& key) {
        // An exact match wins, and a named alias has no substitute. Without an alias, and with no
        // plain resource of that id, the library takes the one whose alias has the lowest hash, so
        // the loop looks through the entries of that type and id for it.
        const auto& [type, id, alias] = key;
        auto found = file.contents.find(key);
        if (found != file.contents.end() || !alias.empty()) return found;
        for (auto at = file.contents.lower_bound(key); at != file.contents.end(); ++at) {
            if (std::get<0>(at->first) != type || std::get<1>(at->first) != id) break;
            if (found == file.contents.end() ||
                rsc_hashName(std::get<2>(at->first)) < rsc_hashName(std::get<2>(found->first))) {
                found = at;
            }
        }
        return found;
    }

    // Tells whether some resource of the type, under whatever id, has this alias. The exception is
    // recognised by address, so it must point to a key inside the map.
    static bool carried(const ModelFile& file, const Key& wanted, const Key* except = nullptr) {
        return !std::get<2>(wanted).empty() &&
               std::any_of(file.contents.begin(), file.contents.end(), [&](const auto& resource) {
                   const Key& key = resource.first;
                   return &key != except && std::get<0>(key) == std::get<0>(wanted) &&
                          std::get<2>(key) == std::get<2>(wanted);
               });
    }

    void add(ModelFile& file, const Key& key, std::string_view alias) {
        const auto& [type, id, storedAlias] = key;
        // With rsc_addByAlias several ids of a type may share an alias; rsc_add demands that it be
        // new in the type. Either one refuses a type, id and alias that already exist together.
        const bool shared = !alias.empty() && below(4) > 0;
        const bool taken = file.contents.contains(key) || (!shared && carried(file, key));
        const std::string data = newData();
        // The library gets the full alias, while the map uses the shortened one, so the library
        // has to do the cutting itself.
        ASSERT_EQ((shared ? rsc_addByAlias : rsc_add)(file.handle, type, id, bytesOfText(data), alias),
                  taken ? QRXERR_DUPLICATE : QRX_SUCCESS);
        if (!taken) file.contents[key] = data;
    }

    void remove(ModelFile& file, const Key& key, std::string_view alias) {
        const auto found = meantBy(file, key);
        ASSERT_EQ(rsc_deleteByAlias(file.handle, std::get<0>(key), std::get<1>(key), alias),
                  found == file.contents.end() ? QRXERR_RSCNOTFOUND : QRX_SUCCESS);
        if (found != file.contents.end()) file.contents.erase(found);
    }

    void rewrite(ModelFile& file, const Key& key, std::string_view alias) {
        const auto found = meantBy(file, key);
        Result<RscData> data = rsc_loadByAlias(file.handle, std::get<0>(key), std::get<1>(key), alias);
        ASSERT_EQ(static_cast<bool>(data), found != file.contents.end());
        if (!data) return;
        // Compares the old bytes before they are replaced, so damage done by earlier steps shows
        // up here.
        ASSERT_EQ(data->chars(), found->second);
        found->second = newData();
        // The resize may move the bytes, so its result must replace the old view before anything
        // is copied.
        data = rsc_resize(*data, found->second.size());
        ASSERT_TRUE(data);
        std::copy(found->second.begin(), found->second.end(), data->begin());
        ASSERT_EQ(rsc_write(*data), QRX_SUCCESS);
        ASSERT_EQ(rsc_free(*data), QRX_SUCCESS);
    }

    void rename(ModelFile& file, const Key& key, std::string_view alias) {
        // The library is given only the id, so the resource to rename is the one an empty alias
        // would find; key holds the alias it is to get.
        const auto found = meantBy(file, {std::get<0>(key), std::get<1>(key), ""});
        const bool missing = found == file.contents.end();
        const bool taken = carried(file, key, missing ? nullptr : &found->first);
        // A duplicate alias is reported even if the id does not exist. Giving a resource the alias
        // that it already has is no duplicate.
        const QrxStatus expected = taken ? QRXERR_DUPLICATE : missing ? QRXERR_RSCNOTFOUND : QRX_SUCCESS;
        ASSERT_EQ(rsc_changeAlias(file.handle, std::get<0>(key), std::get<1>(key), alias), expected);
        if (taken || missing) return;
        // Keys in a map are constant, so the node is taken out, given its new key and put back.
        // The insert cannot collide: a non-empty alias was just found to be free in the type, and
        // an empty one would have led to the plain resource itself.
        auto node = file.contents.extract(found);
        node.key() = key;
        file.contents.insert(std::move(node));
    }

    static void flushType(const ModelFile& file, u32 type) {
        // A type without resources in the file is a normal case here, so that status passes too.
        const QrxStatus status = rsc_flushClass(file.handle, type);
        ASSERT_TRUE(status == QRX_SUCCESS || status == QRXERR_TYPENOTFOUND) << status;
    }

    void step() {
        // A quarter of the steps go to the large type. The rest choose among all files and types,
        // with ids from -4 to 7 or just 1, few enough that duplicates and repeated deletes are
        // common.
        const bool large = below(4) == 0;
        ModelFile& file = files_[large ? 0 : below(kFileCount)];
        const u32 type = large ? kText : kTypes[below(kTypes.size())];
        const i32 id = large                   ? static_cast<i32>(below(kLargeType))
                       : type == kTypes.back() ? 1
                                               : static_cast<i32>(below(12)) - 4;
        const std::string_view alias = kAliases[below(kAliases.size())];
        const Key key{type, id, stored(alias)};

        // Of 1000 steps about 300 add, 350 remove, 220 rewrite and 110 rename. The remaining 20
        // flush, reopen, check or compress, so many changes gather before the file is written.
        const u32 choice = below(1000);
        if (choice < 300) return add(file, key, alias);
        if (choice < 650) return remove(file, key, alias);
        if (choice < 870) return rewrite(file, key, alias);
        if (choice < 980) return rename(file, key, alias);
        if (choice < 985) return flushType(file, type);
        if (choice < 990) return reopen(file);
        if (choice < 994) return check(file);
        ASSERT_EQ(choice < 998 ? rsc_flushFile(file.handle) : rsc_compressFile(file.handle).status(), QRX_SUCCESS);
    }

    static void check(const ModelFile& file) {
        Contents found;
        for (const u32 type : kTypes) {
            const i32 count = rsc_queryClass(file.handle, type, RscQueryItem::Count)->number();
            for (i32 position = 0; position < count; ++position) {
                const RscIndexEntry entry = rsc_nthEntry(file.handle, type, static_cast<u32>(position)).value();
                const std::string alias(rsc_aliasOfEntry(entry));
                // The emplace fails if the library lists the same type, id and alias twice. A load
                // that fails yields its status as text, which then differs from the map.
                ASSERT_TRUE(found.emplace(Key{type, entry.id, alias}, get(file.handle, entry.id, alias, type)).second);
            }
        }
        ASSERT_TRUE(found == file.contents) << file.name;
        // Holds after any number of steps: neither index blocks nor streams may pile up beyond
        // their limits.
        ASSERT_LE(rsc_getStatistics().loadedIndexBlocks, kMaxCleanBlocks);
        ASSERT_LE(rsc_getStatistics().openStreams, kMaxOpenStreams);
    }

    // What a file without holes needs for the resources that it has.
    static size_t tightSize(RscFileHandle handle) {
        // Adds up the header, one entry per type, and a record and the data for each resource,
        // including alias lists and definitions. For one.rsc-like contents of two 4-byte texts and
        // one alias in version 5: 340 + 3 * 24 + 4 * 32 + 192 = 732.
        size_t size = sizeof(RscFileHeader);
        const Result<RscClassMap> map = rsc_getClassMap(handle);
        for (const RscMappedClass& mapped : map->classes) {
            size += sizeof(RscClassEntry);
            for (const RscIndexEntry& entry : mapped.entries) size += sizeof(RscIndexRecord) + entry.dataSize;
        }
        return size;
    }

    // The fixed seed repeats the same sequence in each run, so the step number in a failure
    // message can be reached again.
    std::mt19937 random_{2024};
    std::vector<ModelFile> files_;
};

TEST_P(Model, FilesHoldWhatMapsHold) {
    ASSERT_EQ(rsc_initCache(6000), QRX_SUCCESS);
    start();
    // A fatal assertion leaves only the function it stands in, so each step is wrapped to end the
    // whole test; otherwise later steps would run on a map that no longer fits.
    for (int count = 0; count < kSteps; ++count) ASSERT_NO_FATAL_FAILURE(step()) << "step " << count;

    // Each file must now stand alone: its definitions have come along.
    ASSERT_EQ(rsc_closeAll(), QRX_SUCCESS);
    for (ModelFile& file : files_) {
        file.handle = open(file.name);
        check(file);
        // The close has to leave no hole, whatever the steps before it freed.
        EXPECT_EQ(rsc_getFileSize(file.handle), tightSize(file.handle)) << file.name;
        close(file.handle);
    }
}

// The formats differ in alias length and in byte order, so the same steps run once for each, every
// time from the same seed.
INSTANTIATE_TEST_SUITE_P(Formats, Model,
                         ::testing::Values(DataFormatId::Version4, DataFormatId::Native, DataFormatId::Sparc,
                                           DataFormatId::Vax));

}  // namespace
}  // namespace qrx::test
