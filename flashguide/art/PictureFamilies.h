#pragma once

#include <QImage>
#include <optional>

// The families of step pictures; StepPictures.cpp picks one by resource id.
namespace vx9kr::art {

// Which parts of the connector panel carry a lettered callout, and with which letter. The pages
// name the parts by these letters, and a page may leave a part without one.
struct ConnectorCallouts {
    std::optional<char> power;
    std::optional<char> leds;
};

// The device's connector panel from the front (320 x 300): the POWER switch, the AC inlet, the
// MIDI sockets and the four MIDI LEDs, unlit. The panel's right end is plain metal, because a
// page may lay another picture over it.
QImage PaintConnectorPanel(const ConnectorCallouts& callouts);

// The panel with the two fans (320 x 300) and the MODE switch, called out with (B).
QImage PaintFanPanel();

// The four MIDI LEDs as the device shows them while its firmware is updated (269 x 54): first
// LED lit and the others flashing, then all four lit.
QImage PaintLedsUpdating();

// The four MIDI LEDs as the device starts up (263 x 66): they light one after another from the
// left, then all flash, then all go dark.
QImage PaintLedsStarting();

}  // namespace vx9kr::art
