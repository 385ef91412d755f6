/*
 * Checks a trace file that adds timed lines, each naming the program that wrote it, to whatever
 * the file already held. Notes and byte messages each become one line, and writes made after Close
 * do not reach the file. Two traces opened on one path and written from two threads must still
 * leave whole lines, one per message. Opening under a folder that does not exist must fail with a
 * reason and must not create that folder. The helpers read the file back as lines and strip the
 * time so that lines compare as plain text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness/TempFolder.h"
#include "platform/TraceFile.h"
#include "tests/support/TraceLines.h"

namespace {

// Reads in binary so no newline translation alters the text; getline drops each '\n', so the
// file's final newline adds no empty entry at the end.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// A line without its time, checked to have one: milliseconds with three decimals.
std::string Untimed(const std::string& line) {
    // SplitTimedLine gives nothing when the time is missing or malformed; the "untimed: " prefix
    // then keeps the whole line in the compared text, so a failed expectation shows it.
    const auto timed = vx9kr::test::SplitTimedLine(line);
    if (!timed)
        return "untimed: " + line;
    // For example, a note line yields "Panelflash service jack": the program, one space, then the
    // entry.
    return timed->program + " " + timed->entry;
}

TEST(TraceFileTest, AppendsNotesAndMessagesAsLinesBehindWhatTheFileHeld) {
    vx9kr::test::TempFolder folder;
    // The file starts as "old\n", so Open must append rather than truncate, and "old" must stay as
    // the first line.
    const auto file = folder.Write("trace.txt", {'o', 'l', 'd', '\n'});
    auto trace = vx9kr::TraceFile::Open(file, "Panelflash");
    ASSERT_TRUE(trace) << trace.Error();
    (*trace)->Note("service jack");
    // The expected line gives the byte count 4, then each byte as two upper-case hex digits.
    const std::vector<std::uint8_t> message{0xF0, 0x43, 0x0A, 0xF7};
    (*trace)->Message("out \"VX9KR:MIDI IN\"", message);
    (*trace)->Message("in-cut \"VX9KR:MIDI OUT\"", {});
    // The Note after a successful Close must not be written, which is why exactly four lines are
    // expected.
    EXPECT_TRUE((*trace)->Close());
    (*trace)->Note("after the end");

    const std::vector<std::string> lines = Lines(file);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "old");
    EXPECT_EQ(Untimed(lines[1]), "Panelflash service jack");
    EXPECT_EQ(Untimed(lines[2]), "Panelflash out \"VX9KR:MIDI IN\" 4 F0 43 0A F7");
    // An empty message still gives a line, with a count of 0 and no bytes.
    EXPECT_EQ(Untimed(lines[3]), "Panelflash in-cut \"VX9KR:MIDI OUT\" 0");
}

// Two programs tracing into one file at once, as the guide's loaders and the virtual device may.
TEST(TraceFileTest, TracesWritingOneFileAtOnceNeverCutEachOthersLines) {
    vx9kr::test::TempFolder folder;
    const auto file = folder.Path() / "trace.txt";
    // 300 bytes written as " 5A" make each line over 900 characters, so writes interleaved from
    // the two threads have room to cut into one another.
    constexpr int kMessages = 2000;
    const std::vector<std::uint8_t> message(300, 0x5A);
    {
        // Both traces live only inside this block, so their lifetime ends before the file is read
        // back.
        auto first = vx9kr::TraceFile::Open(file, "first");
        auto second = vx9kr::TraceFile::Open(file, "second");
        ASSERT_TRUE(first && second);
        const auto send = [&message](vx9kr::TraceFile& trace) {
            for (int i = 0; i < kMessages; ++i)
                trace.Message("out \"port\"", message);
        };
        // std::ref hands each thread its own trace by reference instead of copying it.
        std::thread one(send, std::ref(**first));
        std::thread two(send, std::ref(**second));
        one.join();
        two.join();
    }
    std::ostringstream hex;
    for (std::size_t i = 0; i < message.size(); ++i)
        hex << " 5A";
    std::map<std::string, int> counts;
    for (const std::string& line : Lines(file)) {
        const std::string untimed = Untimed(line);
        const std::size_t space = untimed.find(' ');
        // Every line must match exactly after its program name, so a line that was split or merged
        // fails here; only its first 80 characters are printed.
        ASSERT_EQ(untimed.substr(space), " out \"port\" 300" + hex.str()) << line.substr(0, 80);
        ++counts[untimed.substr(0, space)];
    }
    // Each program must show exactly kMessages lines, so a lost or doubled line changes a count.
    EXPECT_EQ(counts, (std::map<std::string, int>{{"first", kMessages}, {"second", kMessages}}));
}

TEST(TraceFileTest, AFileThatCannotBeOpenedSaysWhy) {
    vx9kr::test::TempFolder folder;
    // The parent folder "missing" does not exist; Open must fail here, and the check below
    // confirms that it did not create the folder.
    const auto opened = vx9kr::TraceFile::Open(folder.Path() / "missing" / "trace.txt", "x");
    ASSERT_FALSE(opened);
    EXPECT_FALSE(opened.Error().empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing"));
}

}  // namespace
