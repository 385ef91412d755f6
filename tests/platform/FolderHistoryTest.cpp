/*
 * Checks that folder history entries, stored under numbered keys in a SettingsStore, are read
 * under both gap rules and rewritten whole. The suite shares one temporary folder and scratch
 * settings root, while each test gets a fresh store, so no case sees entries from another. Read
 * cases fill chosen indices with Put and compare both rules' results; write tests check what
 * WriteFolderHistory leaves behind.
 */
#include <gtest/gtest.h>

#include <QString>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "harness/TempFolder.h"
#include "platform/LoaderSettings.h"
#include "platform/qt/FolderHistory.h"
#include "platform/qt/ScratchSettingsRoot.h"
#include "platform/qt/SettingsStore.h"

namespace vx9kr::loader_settings {
namespace {

using Folders = std::vector<std::string>;

// Every store here lives under a scratch root of the test's own, one application per case.
class FolderHistoryTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new test::TempFolder;
        root_ = new ScratchSettingsRoot(QString::fromStdWString(folder_->Path().wstring()));
    }
    // The settings root is deleted before the folder it was created on.
    static void TearDownTestSuite() {
        delete root_;
        delete folder_;
    }

    // The store is made on first use under a rising number, history-1, history-2 and so on; the
    // counter is shared by every test of both fixtures, so no two tests open the same
    // application's settings.
    SettingsStore& Store() {
        static int stores = 0;
        if (!store_)
            store_ = std::make_unique<SettingsStore>("history-" + std::to_string(++stores));
        return *store_;
    }

    // Each entry at its index; an empty text is a value that is present but empty.
    void Put(const std::map<int, std::string>& entries) {
        for (const auto& [index, folder] : entries)
            Store().WriteString(FolderHistoryKey(index), folder);
    }

  private:
    static test::TempFolder* folder_;
    static ScratchSettingsRoot* root_;
    std::unique_ptr<SettingsStore> store_;
};

test::TempFolder* FolderHistoryTest::folder_;
ScratchSettingsRoot* FolderHistoryTest::root_;

struct ReadCase {
    const char* name;
    std::map<int, std::string> stored;
    Folders untilAGap;   // HistoryGap::Ends
    Folders allEntries;  // HistoryGap::PassedOver
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class FolderHistoryReadTest : public FolderHistoryTest,
                              public testing::WithParamInterface<ReadCase> {};

// Both rules read the same stored entries: Ends stops at the first missing or empty entry, while
// PassedOver skips it and goes on.
TEST_P(FolderHistoryReadTest, ReadsTheEntriesTheRuleTakes) {
    Put(GetParam().stored);
    EXPECT_EQ(ReadFolderHistory(Store(), HistoryGap::Ends), GetParam().untilAGap);
    EXPECT_EQ(ReadFolderHistory(Store(), HistoryGap::PassedOver), GetParam().allEntries);
}

// Index 98 is still read but 99 is not, even under PassedOver; an empty text at index 1 ends an
// Ends read and is skipped by PassedOver rather than returned as an entry.
INSTANTIATE_TEST_SUITE_P(
    Stores, FolderHistoryReadTest,
    testing::Values(
        ReadCase{"Empty", {}, {}, {}},
        ReadCase{"NoGap", {{0, "A"}, {1, "B"}, {2, "C"}}, {"A", "B", "C"}, {"A", "B", "C"}},
        ReadCase{"MissingEntry", {{0, "A"}, {1, "B"}, {3, "C"}}, {"A", "B"}, {"A", "B", "C"}},
        ReadCase{"EmptyEntry", {{0, "A"}, {1, ""}, {2, "B"}}, {"A"}, {"A", "B"}},
        ReadCase{"FirstMissing", {{1, "A"}, {2, "B"}}, {}, {"A", "B"}},
        ReadCase{"LastOfAllAfterGaps", {{0, "A"}, {98, "Z"}}, {"A"}, {"A", "Z"}},
        ReadCase{"BeyondTheLastIndex", {{0, "A"}, {99, "X"}}, {"A"}, {"A"}},
        ReadCase{"TextKeptAsStored",
                 {{0, "C:\\FW\\"}, {1, "c:\\fw\\"}, {2, "/Fïrmwäre €/"}},
                 {"C:\\FW\\", "c:\\fw\\", "/Fïrmwäre €/"},
                 {"C:\\FW\\", "c:\\fw\\", "/Fïrmwäre €/"}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// The stray entry at index 5 must also go: every key from the new length up to kFolderHistorySize
// is checked to be absent, not only those right after the new entries.
TEST_F(FolderHistoryTest, WritingAShorterHistoryRemovesTheEntriesAfterIt) {
    Put({{0, "A"}, {1, "B"}, {2, "C"}, {5, "F"}});
    WriteFolderHistory(Store(), {"D", "A"});
    EXPECT_EQ(ReadFolderHistory(Store(), HistoryGap::PassedOver), (Folders{"D", "A"}));
    for (int i = 2; i < kFolderHistorySize; ++i)
        EXPECT_FALSE(Store().Contains(FolderHistoryKey(i))) << i;
}

// One entry more than fits is written; only the first kFolderHistorySize survive, and the key at
// index kFolderHistorySize is never created.
TEST_F(FolderHistoryTest, WritingKeepsTheFirstEntriesThatFit) {
    Folders many;
    for (int i = 0; i <= kFolderHistorySize; ++i)
        many.push_back("F" + std::to_string(i));
    WriteFolderHistory(Store(), many);
    const Folders kept(many.begin(), many.begin() + kFolderHistorySize);
    EXPECT_EQ(ReadFolderHistory(Store(), HistoryGap::Ends), kept);
    EXPECT_FALSE(Store().Contains(FolderHistoryKey(kFolderHistorySize)));
}

}  // namespace
}  // namespace vx9kr::loader_settings
