#pragma once

#include <QByteArray>

#include "sim/device/DeviceState.h"

// The device's state as JSON, for scripts and tests to compare with what they loaded: the LCD
// CPU's version and files (name, size, SHA-256), the AD firmware it last installed, and the Main
// CPU's ranges (start, size, what the last operation left them as, SHA-256 of their bytes).
QByteArray DumpDeviceState(const vx9kr::sim::DeviceState& state);
