// What the tests of the resource library share: a scratch folder, a library that starts afresh, and short ways to put
// texts into resource files and get them out.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/faults.h"
#include "rsc/change.h"
#include "rsc/files.h"
#include "support/scratch.h"

namespace qrx::test {

constexpr u32 kText = fourCC("Text");

class RscTest : public ::testing::Test {
protected:
    ~RscTest() override {
        fault_setHook(nullptr);
        static_cast<void>(rsc_shutdown());
        EXPECT_EQ(rsc_getStatistics().countedBytes, 0u);
        EXPECT_EQ(rsc_getStatistics().openStreams, 0u);
        EXPECT_EQ(rsc_getStatistics().loadedIndexBlocks, 0u);
    }

    static RscFileHandle open(const std::string& name, u32 mode = kRscRead) {
        const Result<RscFileHandle> handle = rsc_openFile(name, mode);
        EXPECT_EQ(handle.status(), QRX_SUCCESS) << name;
        return handle ? *handle : kAnyRscFile;
    }

    // A new file, open for writing.
    static RscFileHandle create(const std::string& name, DataFormatId format = DataFormatId::Native, u32 mode = 0) {
        EXPECT_EQ(rsc_createFileForPlatform(name, kRscDefaultIdent, 0, format), QRX_SUCCESS);
        return open(name, kRscWrite | mode);
    }

    static void put(RscFileHandle file, i32 id, std::string_view text, std::string_view alias = {}, u32 type = kText) {
        EXPECT_EQ((alias.empty() ? rsc_add : rsc_addByAlias)(file, type, id, bytesOfText(text), alias), QRX_SUCCESS);
    }

    // The resource's bytes, or the status as a number.
    static std::string get(RscFileHandle file, i32 id, std::string_view alias = {}, u32 type = kText) {
        const Result<RscData> data = rsc_loadByAlias(file, type, id, alias);
        if (!data) return std::to_string(data.status());
        std::string text(data->chars());
        EXPECT_EQ(rsc_free(*data), QRX_SUCCESS);
        return text;
    }

    static void define(RscFileHandle file, u32 type, const DataDef& items) {
        EXPECT_EQ(rsc_add(file, kDataDefType, static_cast<i32>(type), dataDef_toResource(items)), QRX_SUCCESS);
    }

    static void close(RscFileHandle file) { EXPECT_EQ(rsc_closeFile(file), QRX_SUCCESS); }

    // Little-endian words.
    static std::string words(std::initializer_list<i64> values) {
        std::string bytes;
        for (const i64 value : values) bytes += ByteView(bytesOf(ul32(static_cast<u32>(value)))).chars();
        return bytes;
    }

    ScratchFolder folder_;
};

}  // namespace qrx::test
