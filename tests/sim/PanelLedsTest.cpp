#include <gtest/gtest.h>

#include "sim/device/PanelLeds.h"

namespace {

using namespace std::chrono_literals;
using vx9kr::sim::LedLight;
using vx9kr::sim::PanelLeds;
using vx9kr::sim::PanelLights;
using vx9kr::sim::PanelStart;

constexpr LedLight D = LedLight::Dark;
constexpr LedLight L = LedLight::Lit;
constexpr LedLight F = LedLight::Flashing;

struct Moment {
    PanelStart start;
    std::chrono::milliseconds since;  // after switching on
    PanelLights lights;
};

// The guide's times: dark while the device starts up (20 s), then, at a normal start, one LED
// after another each second, some flashing for 10 s, then dark; while a new AD firmware is
// written (5 minutes), IN [TX] lit and the others flashing, then all lit; in boot mode all lit.
const Moment kMoments[] = {
    {PanelStart::Normal, 0ms, {D, D, D, D}},        {PanelStart::Normal, 19999ms, {D, D, D, D}},
    {PanelStart::Normal, 20000ms, {L, D, D, D}},    {PanelStart::Normal, 22500ms, {L, L, L, D}},
    {PanelStart::Normal, 23000ms, {L, L, L, L}},    {PanelStart::Normal, 24000ms, {D, F, D, F}},
    {PanelStart::Normal, 33999ms, {D, F, D, F}},    {PanelStart::Normal, 34000ms, {D, D, D, D}},
    {PanelStart::AdUpdate, 20000ms, {L, F, F, F}},  {PanelStart::AdUpdate, 319999ms, {L, F, F, F}},
    {PanelStart::AdUpdate, 320000ms, {L, L, L, L}}, {PanelStart::BootMode, 1999ms, {D, D, D, D}},
    {PanelStart::BootMode, 2000ms, {L, L, L, L}},
};

class PanelLedsMoments : public testing::TestWithParam<Moment> {};

TEST_P(PanelLedsMoments, ShowWhatTheGuideSays) {
    PanelLeds leds;
    const auto on = 7s;
    leds.PowerOn(on, GetParam().start);
    EXPECT_EQ(leds.At(on + GetParam().since), GetParam().lights);
}

INSTANTIATE_TEST_SUITE_P(Guide, PanelLedsMoments, testing::ValuesIn(kMoments));

TEST(PanelLeds, ATimeScaleShrinksEveryTime) {
    PanelLeds leds(0.01);
    leds.PowerOn(0s, PanelStart::AdUpdate);
    EXPECT_EQ(leds.At(199ms), (PanelLights{D, D, D, D}));
    EXPECT_EQ(leds.At(200ms), (PanelLights{L, F, F, F}));
    EXPECT_FALSE(leds.AdUpdateDone(3199ms));
    EXPECT_TRUE(leds.AdUpdateDone(3200ms));
    EXPECT_EQ(leds.At(3200ms), (PanelLights{L, L, L, L}));
}

TEST(PanelLeds, SwitchedOffAllAreDarkAndNoAdFirmwareIsWritten) {
    PanelLeds leds;
    leds.PowerOn(0s, PanelStart::AdUpdate);
    leds.PowerOff();
    EXPECT_EQ(leds.At(400s), (PanelLights{D, D, D, D}));
    EXPECT_FALSE(leds.AdUpdateDone(400s));
}

}  // namespace
