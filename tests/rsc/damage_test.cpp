// Damaged files, and writes that fail.
#include "rsc/library_fixture.h"

namespace qrx::test {
namespace {

// A 732-byte sound file underlies these tests. The offsets hold only for the two puts in the
// constructor: a 340-byte header and 4 + 4 bytes of data put the alias list at 348; its 36 bytes
// and the 148 of its definition put the records at 532; four records of 32 bytes put the type
// table at 660.
class Damage : public RscTest {
protected:
    // Where the parts of the sound file lie.
    static constexpr size_t kAliasList = 348;
    static constexpr size_t kFirstRecord = 532;
    static constexpr size_t kSecondRecord = 564;
    static constexpr size_t kTypeTable = 660;

    Damage() {
        const RscFileHandle file = create("a.rsc");
        put(file, 1, "one.");
        put(file, 2, "two.", "abc");
        close(file);
        sound_ = readFile("a.rsc");
    }

    // Overwrites as many bytes as it is given, so later offsets stay valid, and starts from sound_
    // each time, so damage does not add up.
    void writeWith(size_t offset, const std::string& bytes) {
        writeFile("a.rsc", std::string(sound_).replace(offset, bytes.size(), bytes));
    }

    std::string sound_;
};

TEST_F(Damage, IsRefusedAtTheOpen) {
    struct Case {
        const char* what;
        size_t offset;
        std::string bytes;
    };
    // Some values look harmless once 32-bit sums wrap: 0x0AAAAAAB types of 24 bytes give 8,
    // 0x08000001 records of 32 bytes give 32, and 340 plus -340 gives 0. The overlapping data runs
    // from 128 to 732, exactly the file's end, so a bounds check alone would pass it.
    const Case cases[] = {
        {"magic", 72, "6lFr"},
        {"type table offset", 76, words({661})},
        {"type count", 80, words({0x0AAAAAAB})},
        {"record count", kTypeTable + 8, words({0x08000001})},
        {"index offset", kTypeTable + 12, words({-32})},
        {"a type twice", kTypeTable + 48 + 4, words({kText})},
        {"order of ids", kFirstRecord + 4, words({3})},
        {"data in the header", kFirstRecord + 8, words({76})},
        {"data size", kFirstRecord + 12, words({-340})},
        {"data that overlaps beyond the file's length", kFirstRecord + 8, words({128, 604})},
        {"alias that the list lacks", kSecondRecord + 20, words({2})},
        {"one alias for two records", kFirstRecord + 4, words({2, 340, 4, 0x600002AB, 1, 3})},
        {"alias count", kAliasList + 4, words({2})},
        {"alias words", kAliasList + 8, words({0x40000004})},
        {"alias extra words", kAliasList + 24, words({1})},
        {"alias length", kAliasList + 28, words({5})},
        {"alias text", kAliasList + 32, "abd"},
    };
    for (const Case& damage : cases) {
        writeWith(damage.offset, damage.bytes);
        EXPECT_EQ(rsc_openFile("a.rsc", kRscWrite).status(), QRXERR_NOTRSCFILE) << damage.what;
        EXPECT_EQ(rsc_getStatistics().handlesInUse, 0u) << damage.what;
    }
    // The type table lies last, so a file short by a single byte already lacks part of it.
    for (size_t length = 0; length < sound_.size(); ++length) {
        writeFile("a.rsc", sound_.substr(0, length));
        EXPECT_EQ(rsc_openFile("a.rsc", kRscRead).status(), QRXERR_NOTRSCFILE) << length;
    }
}

TEST_F(Damage, DeletedMarksAreHonoured) {
    // A record marked 1 may hold an impossible offset and size without spoiling the open. Its id
    // is not found, yet does not count as free, and can still be added again.
    writeWith(kFirstRecord, words({1, 1, -1, -1}));
    RscFileHandle file = open("a.rsc", kRscWrite);
    EXPECT_EQ(get(file, 1), "-912");
    EXPECT_FALSE(rsc_isIdFree(file, kText, 1));
    EXPECT_EQ(rsc_nthEntry(file, kText, 0)->id, 2);
    put(file, 1, "anew");
    close(file);
    file = open("a.rsc");
    EXPECT_EQ(get(file, 1) + get(file, 2), "anewtwo.");
    close(file);

    // The same mark on a type's entry drops the whole type: adding id 1 anew must not bring id 2
    // back.
    writeWith(kTypeTable, words({1}));
    file = open("a.rsc", kRscWrite);
    put(file, 1, "only");
    close(file);
    file = open("a.rsc");
    EXPECT_EQ(get(file, 1) + get(file, 2), "only-912");
}

TEST_F(Damage, CompressionSparesBytesThatAnotherResourceShares) {
    // Resource 1 now means bytes 345 and 346, the middle of "two." at 344, so deleting resource 2
    // must not give those two bytes away.
    writeWith(kFirstRecord + 8, words({345, 2}));
    const RscFileHandle file = open("a.rsc", kRscWrite);
    EXPECT_EQ(rsc_delete(file, kText, 2), QRX_SUCCESS);
    close(file);
    EXPECT_EQ(get(open("a.rsc"), 1), "wo");
}

int stepsBeforeFault = 0;

// Fails the step that finds the counter at 0 and lets the others pass. A negative counter
// afterwards tells that the fault was met.
SystemError failOneStep(StoreStep) { return {stepsBeforeFault-- == 0 ? ENOSPC : 0}; }

TEST_F(Damage, EveryFailedWriteReachesTheClose) {
    constexpr int kFlushSteps = 3;  // the appended bytes, the type table, the header
    // Moves the fault one step later each time, until a close ends before reaching it; step is
    // then the number of steps in a whole close.
    for (int step = 0;; ++step) {
        writeFile("a.rsc", sound_);
        RscFileHandle file = open("a.rsc", kRscWrite);
        put(file, 3, "three", "xyz");
        stepsBeforeFault = step;
        fault_setHook(failOneStep);
        const QrxStatus closed = rsc_closeFile(file);
        fault_setHook(nullptr);
        if (stepsBeforeFault >= 0) {
            EXPECT_EQ(closed, QRX_SUCCESS);
            EXPECT_GT(step, kFlushSteps);
            break;
        }
        EXPECT_NE(closed, QRX_SUCCESS) << step;
        // Until the new header is written, the old one still leads to the old table, so the old
        // bytes must stand unchanged at the front.
        if (step < kFlushSteps) {
            EXPECT_TRUE(readFile("a.rsc").starts_with(sound_)) << step;
        }
    }
}

}  // namespace
}  // namespace qrx::test
