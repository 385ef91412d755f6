/*
 * Works out what the four panel LEDs show from the time since power-on and the kind of start,
 * without timers. PowerOn records the moment and the kind, and At and AdUpdateDone recompute
 * everything from `now`. Every phase length passes through Scaled, so a scale of 0.01 turns the 20
 * s start-up into 0.2 s.
 */
#include "sim/device/PanelLeds.h"

namespace vx9kr::sim {
namespace {

constexpr PanelLights kAllDark{LedLight::Dark, LedLight::Dark, LedLight::Dark, LedLight::Dark};
constexpr PanelLights kAllLit{LedLight::Lit, LedLight::Lit, LedLight::Lit, LedLight::Lit};

}  // namespace

void PanelLeds::PowerOn(Clock::Duration now, PanelStart start) {
    on_ = true;
    start_ = start;
    onAt_ = now;
}

void PanelLeds::PowerOff() {
    on_ = false;
}

Clock::Duration PanelLeds::Scaled(Clock::Duration length) const {
    return std::chrono::duration_cast<Clock::Duration>(length * scale_);
}

PanelLights PanelLeds::At(Clock::Duration now) const {
    if (!on_)
        return kAllDark;
    const Clock::Duration since = now - onAt_;
    if (start_ == PanelStart::BootMode)
        return since < Scaled(kBootLights) ? kAllDark : kAllLit;
    if (since < Scaled(kStartUp))
        return kAllDark;
    const Clock::Duration running = since - Scaled(kStartUp);
    if (start_ == PanelStart::AdUpdate) {
        if (running < Scaled(kAdUpdate))
            return {LedLight::Lit, LedLight::Flashing, LedLight::Flashing, LedLight::Flashing};
        return kAllLit;
    }
    // In succession from the left, each staying lit, then some flash, then all go dark: the
    // normal state, in which only the MIDI traffic lights them.
    const Clock::Duration succession = Scaled(kEachInSuccession) * kPanelLeds;
    // With kEachInSuccession of 1 s, LED 0 lights at once, LED 1 at 1 s and LED 3 at 3 s; the
    // flashing starts at 4 s.
    if (running < succession) {
        PanelLights lights = kAllDark;
        for (int led = 0; led < kPanelLeds; ++led) {
            if (running >= Scaled(kEachInSuccession) * led)
                lights[led] = LedLight::Lit;
        }
        return lights;
    }
    if (running < succession + Scaled(kFlashing))
        return {LedLight::Dark, LedLight::Flashing, LedLight::Dark, LedLight::Flashing};
    return kAllDark;
}

// Uses the same end of the write as At, so this turns true at the moment the LEDs all light.
bool PanelLeds::AdUpdateDone(Clock::Duration now) const {
    return on_ && start_ == PanelStart::AdUpdate &&
           now - onAt_ >= Scaled(kStartUp) + Scaled(kAdUpdate);
}

}  // namespace vx9kr::sim
