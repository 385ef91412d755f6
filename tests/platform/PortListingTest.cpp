#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/midi/rtmidi/PortListing.h"

namespace vx9kr::midi {
namespace {

std::vector<std::string> Names(const std::vector<PortInfo>& ports) {
    std::vector<std::string> names;
    for (const PortInfo& port : ports)
        names.push_back(port.name);
    return names;
}

// WinMM lists the product names its drivers give; ALSA appends client and port numbers, and lists
// the kit's own ports among the others.
TEST(PortListingTest, ShowsOtherPortsByTheNamesThatStay) {
    PortNumbers numbers;
    const std::vector<PortInfo> ports =
        ListedPorts({"USB MIDI Interface", "VX9KR Kit:in 130:0", "VX9KR:MIDI OUT 129:1",
                     "Loop Cable 5 with a long name!!"},
                    "VX9KR Kit", numbers);
    EXPECT_EQ(Names(ports), (std::vector<std::string>{"USB MIDI Interface", "VX9KR:MIDI OUT",
                                                      "Loop Cable 5 with a long name!!"}));
}

// A number handed out names the same port in a later list, after others came and went before it.
TEST(PortListingTest, NumbersStayWithTheirPortsAcrossLists) {
    PortNumbers numbers;
    const std::vector<PortInfo> first =
        ListedPorts({"Loop Cable 1", "Loop Cable 2"}, "Kit", numbers);
    const std::vector<PortInfo> later =
        ListedPorts({"Loop Cable 10", "Loop Cable 2"}, "Kit", numbers);
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[1].number, first[1].number);
    EXPECT_NE(later[0].number, first[0].number);
    EXPECT_EQ(numbers.KeyOf(first[0].number), "Loop Cable 1");
}

TEST(PortListingTest, APortIsFoundAgainByItsWholeNameOnly) {
    const std::vector<std::string> now{"Loop Cable 10", "Loop Cable 1"};
    EXPECT_EQ(IndexOfListed(now, "Loop Cable 1"), 1u);
    EXPECT_EQ(IndexOfListed(now, "Loop Cable 2"), std::nullopt);
    EXPECT_EQ(IndexOfListed({}, "Loop Cable 1"), std::nullopt);
}

}  // namespace
}  // namespace vx9kr::midi
