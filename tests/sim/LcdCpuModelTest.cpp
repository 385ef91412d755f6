/*
 * Drives the simulated LCD CPU directly: each request frame goes in, and its replies come back as
 * byte vectors that are compared byte for byte or with StatusReply and Reply. The tests cover
 * opening and leaving update mode, staging a file by name, blocks and a closing checksum, busy
 * answers after writes, delete and rename installing staged files, the stepwise AD firmware erase,
 * and frames that must be ignored or refused without being read past. The model's file store, mode
 * flag, erase state and request log show what each exchange changed.
 */
#include <gtest/gtest.h>

#include "sim/lcd/LcdCpuModel.h"
#include "tests/sim/LcdHost.h"

namespace vx9kr::sim {
namespace {

using namespace test;
using Files = LcdFileStore::Files;

// A fixed AD image that WithAdFirmware stores as hq200001.pgm, so tests can compare the store's
// contents with it.
const Bytes kAdFile = Pattern(100, 9);

// Leaves every other behaviour field at its default, so only the starting store differs.
LcdCpuBehaviour WithAdFirmware() {
    LcdCpuBehaviour behaviour;
    behaviour.initialFiles = {{"hq200001.pgm", kAdFile}};
    return behaviour;
}

// One run through every command in an order a loader could use, with each expected reply spelled
// out in bytes.
TEST(LcdCpuModel, AnswersEachCommandByteForByte) {
    LcdCpuModel device(WithAdFirmware());
    const Bytes file{0x01, 0xFF, 0x7F};
    // Byte 7 of each reply is its status, read elsewhere through at(7): 1 when done, 2 while still
    // writing, 0 with an error text. Remove dir deletes the AD file, so the second find AD fails;
    // each write draws one "writing" status before "idle". Erase AD, with nothing left, fails,
    // while its status then reads 100.
    Converse(
        device,
        {
            {"enter", Enter(), {0xF0, 0x43, 0x50, 0x03, 0x00, 0x00, 0x40, 0x01, 0xF7}},
            {"model name",
             Request(kLcdModelName),
             {0xF0, 0x43, 0x50, 0x03, 0x00, 0x00, 0x42, 'V', 'X', '9', 'K', 'R', 0xF7}},
            {"version",
             Request(kLcdVersion),
             {0xF0, 0x43, 0x50, 0x03, 0x00, 0x00, 0x43, '2', '.', '0', '0', 0xF7}},
            {"find AD",
             Request(kLcdFindAd),
             {0xF0, 0x43, 0x50, 0x03, 0x00, 0x00, 0x4A, 0x01, 0xF7}},
            {"remove dir",
             Request(kLcdRemoveDir),
             {0xF0, 0x43, 0x50, 0x03, 0x00, 0x00, 0x45, 0x01, 0xF7}},
            {"status, writing",
             Request(kLcdStatus),
             {0xF0, 0x43, 0x50, 0x03, 0x00, 0x09, 0x41, 0x02, 0xF7}},
            {"status, idle",
             Request(kLcdStatus),
             {0xF0, 0x43, 0x50, 0x03, 0x00, 0x09, 0x41, 0x01, 0xF7}},
            {"find AD, removed", Request(kLcdFindAd), StatusReply(kLcdFindAd, 0, "No AD firmware")},
            {"set file name",
             Request(kLcdSetFileName, Text("kt5w0200.bin")),
             {0xF0, 0x43, 0x50, 0x03, 0x00, 0x01, 0x43, 0x01, 0xF7}},
            {"download", Block(file, 0), {0xF0, 0x43, 0x50, 0x03, 0x00, 0x03, 0x40, 0x01, 0xF7}},
            {"checksum",
             FileChecksum(file),
             {0xF0, 0x43, 0x50, 0x03, 0x00, 0x04, 0x42, 0x01, 0xF7}},
            {"status, writing the file", Request(kLcdStatus), StatusReply(kLcdStatus, 2)},
            {"status, written", Request(kLcdStatus), StatusReply(kLcdStatus, 1)},
            {"delete & rename",
             Request(kLcdDeleteRename, Text("kt5w0200.bin")),
             {0xF0, 0x43, 0x50, 0x03, 0x00, 0x00, 0x46, 0x01, 0xF7}},
            {"erase", Request(kLcdErase), {0xF0, 0x43, 0x50, 0x03, 0x00, 0x00, 0x44, 0x01, 0xF7}},
            {"erase AD, nothing to erase", Request(kLcdEraseAd),
             StatusReply(kLcdEraseAd, 0, "No AD firmware")},
            {"AD erase status, no erase",
             Request(kLcdAdEraseStatus),
             {0xF0, 0x43, 0x50, 0x03, 0x00, 0x09, 0x42, 100, 0xF7}},
            {"unknown command", Request(0x0777), StatusReply(0x0777, 0, "Unknown command")},
            {"exit",
             Request(kLcdExitUpdate),
             {0xF0, 0x43, 0x50, 0x03, 0x00, 0x00, 0x41, 0x01, 0xF7}},
        });
    // Exit has left update mode, and the erase near the end of the run emptied the store.
    EXPECT_FALSE(device.InUpdateMode());
    EXPECT_TRUE(device.Files().empty());
}

TEST(LcdCpuModel, OutsideUpdateModeRefusesWhatChangesTheStore) {
    LcdCpuModel device(WithAdFirmware());
    // Status is refused too, although it changes nothing in the store.
    for (const std::uint16_t command : {kLcdErase, kLcdRemoveDir, kLcdDeleteRename, kLcdSetFileName,
                                        kLcdDownload, kLcdChecksum, kLcdStatus}) {
        SCOPED_TRACE(command);
        // Each request carries a payload, so the refusal comes from the mode, not from an empty
        // body.
        EXPECT_EQ(AskOne(device, Request(command, Text("x"))),
                  StatusReply(command, 0, "Not in update mode"));
    }
    // None of the refused requests touched the starting store.
    EXPECT_EQ(device.Files(), (Files{{"hq200001.pgm", kAdFile}}));
    // Queries still answer outside update mode, and so do erase AD and exit, each with status 1.
    Converse(device,
             {
                 {"model name", Request(kLcdModelName), Reply(kLcdModelName, Text("VX9KR"))},
                 {"version", Request(kLcdVersion), Reply(kLcdVersion, Text("2.00"))},
                 {"find AD", Request(kLcdFindAd), StatusReply(kLcdFindAd, 1)},
                 {"erase AD", Request(kLcdEraseAd), StatusReply(kLcdEraseAd, 1)},
                 {"AD erase status", Request(kLcdAdEraseStatus), StatusReply(kLcdAdEraseStatus, 0)},
                 {"exit", Request(kLcdExitUpdate), StatusReply(kLcdExitUpdate, 1)},
             });
    EXPECT_FALSE(device.InUpdateMode());
}

TEST(LcdCpuModel, OnlyTheExactAccessStringOpensTheUpdateMode) {
    LcdCpuModel device;
    for (const char* wrong :
         {"", "VOLK#TRM%GAZEBO", "VOLK#TRM%GAZEBO??", "volk#trm%gazebo?", "VOLK#TRM%GAZEBO!"}) {
        SCOPED_TRACE(wrong);
        // A wrong access string draws no reply at all, not a refusal, and the mode stays off.
        EXPECT_TRUE(Ask(device, Request(kLcdEnterUpdate, Text(wrong))).empty());
        EXPECT_FALSE(device.InUpdateMode());
    }
    // Enter() sends the exact access string and gets status 1.
    EXPECT_EQ(AskOne(device, Enter()), StatusReply(kLcdEnterUpdate, 1));
    EXPECT_TRUE(device.InUpdateMode());
}

TEST(LcdCpuModel, StoresAFileReceivedInBlocksOnceItsChecksumIsAccepted) {
    LcdCpuModel device;
    AskOne(device, Enter());
    // 7001 bytes: two full 3500-byte blocks, then a single byte at offset 7000.
    const Bytes file = Pattern(3500 * 2 + 1, 3);
    AskOne(device, Request(kLcdSetFileName, Text("pi57ABCD.bin")));
    // Each block's offset is the number of bytes already received.
    for (std::size_t offset : {0u, 3500u})
        EXPECT_EQ(AskOne(device,
                         Block(Bytes(file.begin() + offset, file.begin() + offset + 3500), offset)),
                  StatusReply(kLcdDownload, 1));
    EXPECT_EQ(AskOne(device, Block({file.back()}, 7000)), StatusReply(kLcdDownload, 1));
    EXPECT_TRUE(device.Files().empty());  // not before its checksum
    // The file is stored only once a checksum over all of it is accepted, and it keeps the case of
    // its name.
    EXPECT_EQ(AskOne(device, FileChecksum(file)), StatusReply(kLcdChecksum, 1));
    EXPECT_EQ(device.Files(), (Files{{"pi57ABCD.bin", file}}));

    // An empty file has a name and a checksum, no block.
    EXPECT_EQ(SendFile(device, "fx560000.bin", {}),
              (std::vector<Bytes>{StatusReply(kLcdSetFileName, 1), StatusReply(kLcdChecksum, 1)}));
    // The empty file is stored with no bytes, next to the earlier one.
    EXPECT_EQ(device.Files(), (Files{{"fx560000.bin", {}}, {"pi57ABCD.bin", file}}));
}

TEST(LcdCpuModel, ANewVersionReplacesTheStoredFileOnlyWhenComplete) {
    LcdCpuBehaviour behaviour;
    behaviour.initialFiles = {{"qrx41m.bin", {1, 2, 3}}};
    LcdCpuModel device(behaviour);
    AskOne(device, Enter());
    const Bytes newer = Pattern(10, 1);
    // This name differs from the stored one only in case.
    AskOne(device, Request(kLcdSetFileName, Text("QRX41M.BIN")));
    AskOne(device, Block(newer, 0));
    // The old content stays while the new blocks arrive.
    EXPECT_EQ(device.Files(), (Files{{"qrx41m.bin", {1, 2, 3}}}));
    AskOne(device, FileChecksum(newer));
    // After the checksum, the new entry replaces the old one under the new spelling, so names
    // match without regard to case.
    EXPECT_EQ(device.Files(), (Files{{"QRX41M.BIN", newer}}));
}

TEST(LcdCpuModel, ARefusedBlockIsNotKeptAndTheGoodOneIsTakenAfterIt) {
    LcdCpuModel device;
    AskOne(device, Enter());
    const Bytes file = Pattern(20, 7);
    AskOne(device, Request(kLcdSetFileName, Text("qrx41m.bin")));
    AskOne(device, Block(Bytes(file.begin(), file.begin() + 10), 0));
    Bytes damaged = Block(Bytes(file.begin() + 10, file.end()), 10);
    // Alters the byte just before the closing F7, which the reply shows breaks the block's
    // checksum.
    damaged[damaged.size() - 2] ^= 0x03;
    EXPECT_EQ(AskOne(device, damaged), StatusReply(kLcdDownload, 0, "Block checksum error"));
    // After 10 bytes have been taken, only offset 10 is accepted, so the refused block neither
    // advanced nor reset the reception.
    EXPECT_EQ(AskOne(device, Block(Bytes(file.begin() + 10, file.end()), 0)),
              StatusReply(kLcdDownload, 0, "Bad offset"));
    EXPECT_EQ(AskOne(device, Block(Bytes(file.begin() + 10, file.end()), 10)),
              StatusReply(kLcdDownload, 1));
    EXPECT_EQ(AskOne(device, FileChecksum(file)), StatusReply(kLcdChecksum, 1));
    EXPECT_EQ(device.Files(), (Files{{"qrx41m.bin", file}}));
}

TEST(LcdCpuModel, RefusesChecksumsThatDoNotFitWhatArrived) {
    const Bytes file = Pattern(50, 2);
    Bytes wrongSum = file;
    wrongSum[0] ^= 1;
    struct Case {
        const char* what;
        Bytes checksum;
        const char* error;
    };
    // The cases are a size one byte short, a sum over one changed bit, a checksum text with
    // non-hex characters, and one of the wrong length.
    for (const Case& c : std::vector<Case>{
             {"size", FileChecksum(Bytes(file.begin(), file.end() - 1)), "Size mismatch"},
             {"sum", FileChecksum(wrongSum), "Sum mismatch"},
             {"digits", Request(kLcdChecksum, Text("00000000000000320XYZ")), "Bad hex digit"},
             {"length", Request(kLcdChecksum, Text("000000000000003200")), "Bad checksum length"},
         }) {
        SCOPED_TRACE(c.what);
        // A fresh device for each case, so one refusal cannot affect the next.
        LcdCpuModel device;
        AskOne(device, Enter());
        AskOne(device, Request(kLcdSetFileName, Text("a.bin")));
        AskOne(device, Block(file, 0));
        EXPECT_EQ(AskOne(device, c.checksum), StatusReply(kLcdChecksum, 0, c.error));
        EXPECT_TRUE(device.Files().empty());
        // After a refused checksum nothing is stored, and status reads idle rather than writing.
        EXPECT_EQ(AskOne(device, Request(kLcdStatus)), StatusReply(kLcdStatus, 1));
    }

    LcdCpuModel device;
    AskOne(device, Enter());
    // Without a file name, both the checksum and a block are refused, and so is a file name
    // request with no payload.
    EXPECT_EQ(AskOne(device, FileChecksum({})),
              StatusReply(kLcdChecksum, 0, "No file being received"));
    EXPECT_EQ(AskOne(device, Block({1}, 0)), StatusReply(kLcdDownload, 0, "No file name"));
    EXPECT_EQ(AskOne(device, Request(kLcdSetFileName)),
              StatusReply(kLcdSetFileName, 0, "No file name"));
}

TEST(LcdCpuModel, IsBusyForTheConfiguredAnswersAfterEachWrite) {
    LcdCpuBehaviour behaviour;
    // The waits use the listed counts in turn, 3 then 0, and after the list runs out every wait
    // gets the default of 2.
    behaviour.busyAnswersPerWait = {3, 0};
    behaviour.defaultBusyAnswers = 2;
    LcdCpuModel device(behaviour);
    AskOne(device, Enter());
    auto polls = [&device] {
        std::string answers;
        for (;;) {
            const Bytes reply = AskOne(device, Request(kLcdStatus));
            answers += std::to_string(reply.at(7));
            // A poll ends at the first answer that is not 2, so "2221" means three busy answers
            // before the idle one.
            if (reply[7] != 2)
                return answers;
        }
    };
    EXPECT_EQ(polls(), "1");  // nothing written yet
    AskOne(device, Request(kLcdRemoveDir));
    // Remove dir is the first write waited for, so it takes the first listed count, 3.
    EXPECT_EQ(polls(), "2221");
    // Each sent file counts as one wait; this one takes the listed 0.
    SendFile(device, "qrx41m.bin", Pattern(5, 0));
    EXPECT_EQ(polls(), "1");
    SendFile(device, "kt5w0200.bin", Pattern(5, 0));
    // The list is spent, so this file takes the default 2.
    EXPECT_EQ(polls(), "221");
    AskOne(device, Request(kLcdErase));  // erasing is not a write that is waited for
    EXPECT_EQ(polls(), "1");
}

TEST(LcdCpuModel, DeleteAndRenameInstallsTheStagedFilesOfANormalRun) {
    LcdCpuModel device(WithAdFirmware());
    const std::vector<std::pair<std::string, Bytes>> sent{
        {"qrx41m.bin", Pattern(3600, 1)},   {"kt5w0200.bin", Pattern(10, 2)},
        {"pi57ABCD.bin", Pattern(7001, 3)}, {"fx560001.bin", Pattern(1, 4)},
        {"hq500002.pgm", Pattern(300, 5)},
    };
    AskOne(device, Enter());
    // Remove dir clears hq200001.pgm, so the later find AD depends on the staged .pgm alone.
    AskOne(device, Request(kLcdRemoveDir));
    for (const auto& [name, bytes] : sent) {
        for (const Bytes& reply : SendFile(device, name, bytes))
            EXPECT_EQ(reply.at(7), 1) << name;
    }
    // A name that was not staged fails and leaves the staged file in place.
    EXPECT_EQ(AskOne(device, Request(kLcdDeleteRename, Text("kt5w0201.bin"))),
              StatusReply(kLcdDeleteRename, 0, "File not found"));
    EXPECT_EQ(device.Files().count("kt5w0200.bin"), 1u);
    EXPECT_EQ(AskOne(device, Request(kLcdDeleteRename, Text("kt5w0200.bin"))),
              StatusReply(kLcdDeleteRename, 1));
    // Each staged prefix gives way to its installed one, as the expected store shows: kt5w to
    // kt4w, pi57 to pix7, fx56 to fxt6, hq50 to hq20, while qrx41m.bin keeps its name.
    EXPECT_EQ(device.Files(), (Files{{"qrx41m.bin", sent[0].second},
                                     {"kt4w0200.bin", sent[1].second},
                                     {"pix7ABCD.bin", sent[2].second},
                                     {"fxt60001.bin", sent[3].second},
                                     {"hq200002.pgm", sent[4].second}}));
    // The renamed .pgm counts as AD firmware.
    EXPECT_EQ(AskOne(device, Request(kLcdFindAd)), StatusReply(kLcdFindAd, 1));
}

TEST(LcdCpuModel, DeleteAndRenameRemovesOlderVersionsLeftInTheStore) {
    LcdCpuBehaviour behaviour;
    behaviour.initialFiles = {{"kt4w0100.bin", {1}}, {"hq200001.pgm", {2}}, {"pix70100.bin", {3}}};
    LcdCpuModel device(behaviour);
    AskOne(device, Enter());
    // No .pgm is named in the rename request, yet the staged upper-case one is renamed too.
    SendFile(device, "kt5w0200.bin", {10});
    SendFile(device, "HQ500002.PGM", {20});
    EXPECT_EQ(AskOne(device, Request(kLcdDeleteRename, Text("KT5W0200.BIN"))),
              StatusReply(kLcdDeleteRename, 1));
    // The older kt4w0100.bin and hq200001.pgm are gone, the new .pgm keeps its upper case under
    // its installed name, and pix70100.bin stays, since nothing replaced it.
    EXPECT_EQ(device.Files(),
              (Files{{"HQ200002.PGM", {20}}, {"kt4w0200.bin", {10}}, {"pix70100.bin", {3}}}));
}

TEST(LcdCpuModel, ErasesTheAdFirmwareStepByStep) {
    LcdCpuModel device(WithAdFirmware());
    // The erase state is Idle until erase AD is asked for.
    EXPECT_EQ(device.AdErase().phase, LcdAdErasePhase::Idle);
    EXPECT_EQ(AskOne(device, Request(kLcdEraseAd)), StatusReply(kLcdEraseAd, 1));
    EXPECT_EQ(device.AdErase().phase, LcdAdErasePhase::Erasing);
    std::vector<int> progress;
    for (int poll = 0; poll < 3; ++poll) {
        progress.push_back(AskOne(device, Request(kLcdAdEraseStatus)).at(7));
        // The file stays while the reported progress is below 100.
        EXPECT_EQ(device.Files().size(), 1u);
    }
    // The poll that first reports 100 is the one that removes the file.
    progress.push_back(AskOne(device, Request(kLcdAdEraseStatus)).at(7));
    EXPECT_TRUE(device.Files().empty());
    progress.push_back(AskOne(device, Request(kLcdAdEraseStatus)).at(7));
    // With the default behaviour the polls report 0, 40 and 99, then 100 twice.
    EXPECT_EQ(progress, (std::vector<int>{0, 40, 99, 100, 100}));
    EXPECT_EQ(device.AdErase().phase, LcdAdErasePhase::Finished);
    EXPECT_EQ(device.AdErase().polls, 5u);
    EXPECT_EQ(device.AdErase().progress, 100);
    // With the firmware gone, both find AD and erase AD fail with the same reason.
    EXPECT_EQ(AskOne(device, Request(kLcdFindAd)), StatusReply(kLcdFindAd, 0, "No AD firmware"));
    EXPECT_EQ(AskOne(device, Request(kLcdEraseAd)), StatusReply(kLcdEraseAd, 0, "No AD firmware"));
}

TEST(LcdCpuModel, AdEraseFollowsTheConfiguredSteps) {
    struct Case {
        std::vector<std::uint8_t> steps;
        std::vector<int> answers;
        bool erased;
    };
    // Steps are answered in turn: {5, 64, 120} ends with 100 after them and erases, an empty list
    // answers 100 at once, and {10, 50} keeps answering 50 and leaves the file.
    for (const Case& c : std::vector<Case>{
             {{100}, {100, 100}, true},
             {{}, {100}, true},
             {{5, 64, 120}, {5, 64, 120, 100}, true},
             {{10, 50}, {10, 50, 50, 50}, false},  // an erase that never ends
         }) {
        LcdCpuBehaviour behaviour = WithAdFirmware();
        behaviour.adEraseSteps = c.steps;
        LcdCpuModel device(behaviour);
        AskOne(device, Request(kLcdEraseAd));
        std::vector<int> answers;
        for (std::size_t i = 0; i < c.answers.size(); ++i)
            answers.push_back(AskOne(device, Request(kLcdAdEraseStatus)).at(7));
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(device.Files().empty(), c.erased);
    }
}

TEST(LcdCpuModel, IgnoresOrRefusesMalformedMessagesWithoutReadingPastThem) {
    struct Case {
        const char* what;
        Bytes message;
        Bytes reply;  // empty: ignored
    };
    // A download whose count digits are all F must be refused as "Bad block size" instead of being
    // read as that many bytes.
    Bytes huge = Request(kLcdDownload, BlockPayload(Text("FFFFFFFFFFFF"), {}));
    Bytes noEnd = Enter();
    // Drops the closing F7.
    noEnd.pop_back();
    Bytes endInside = Enter();
    // Places an F7 at index 10, before the frame's real end.
    endInside[10] = 0xF7;
    // A 70000-byte frame: the header is copied in, 0x55 fills the rest, and the expected reply
    // shows that bytes 5 and 6 make it a download, refused only on its checksum.
    Bytes longest(70000, 0x55);
    longest.front() = 0xF0;
    longest.back() = 0xF7;
    std::copy(kFrameHeader.begin(), kFrameHeader.end(), longest.begin());
    longest[5] = 0x03;
    longest[6] = 0x00;
    const std::vector<Case> cases{
        {"empty", {}, {}},
        {"start byte only", {0xF0}, {}},
        {"end byte only", {0xF7}, {}},
        {"short", {0xF0, 0x43, 0x50, 0xF7}, {}},
        {"header without command", {0xF0, 0x43, 0x50, 0x03, 0x00, 0x00, 0xF7}, {}},
        {"no end byte", noEnd, {}},
        {"another maker", {0xF0, 0x44, 0x50, 0x03, 0x00, 0x00, 0x02, 0xF7}, {}},
        {"end byte inside", endInside, {}},
        {"huge count", huge, StatusReply(kLcdDownload, 0, "Bad block size")},
        {"digits without checksum", Request(kLcdDownload, Text("FFFFFFFFFFFF")),
         StatusReply(kLcdDownload, 0, "Block too short")},
        {"seven payload bytes", Request(kLcdDownload, Text("0001000")),
         StatusReply(kLcdDownload, 0, "Block too short")},
        {"very long block", longest, StatusReply(kLcdDownload, 0, "Block checksum error")},
        {"checksum of 3 digits", Request(kLcdChecksum, Text("000")),
         StatusReply(kLcdChecksum, 0, "Bad checksum length")},
    };
    // Setting a file name first lets the download cases reach block parsing instead of stopping at
    // "No file name".
    LcdCpuModel device;
    AskOne(device, Enter());
    AskOne(device, Request(kLcdSetFileName, Text("a.bin")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Bytes> replies = Ask(device, c.message);
        // An empty expected reply means the message must draw no reply at all.
        if (c.reply.empty())
            EXPECT_TRUE(replies.empty());
        else
            EXPECT_EQ(replies, std::vector<Bytes>{c.reply});
    }
    // No malformed message took the device out of update mode.
    EXPECT_TRUE(device.InUpdateMode());
    // Every message is logged, ignored ones included, plus the enter and set-name requests.
    EXPECT_EQ(device.Requests().size(), cases.size() + 2);
}

}  // namespace
}  // namespace vx9kr::sim
