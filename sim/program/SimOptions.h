#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <variant>

#include "sim/device/VirtualVx9kr.h"

// How vx9kr-sim was asked to run.
struct SimOptions {
    vx9kr::sim::VirtualVx9krSetup setup;
    bool headless = false;
    bool dump = false;  // print the kept state and end
    vx9kr::sim::DevicePower power = vx9kr::sim::DevicePower::Off;
    // The system's ports the device uses in place of ports of its own, by the names (or their
    // beginnings) the kit lists: its MIDI IN reads `input`, its MIDI OUT writes `output`. Both
    // or neither: where a service offers no ports of a program's own, as WinMM, the device sits
    // at the far ends of two virtual cables.
    std::string input;
    std::string output;
};

// What ends vx9kr-sim before the device starts: the help text that was asked for (`exitCode` 0),
// or why the command line is wrong (`exitCode` 2).
struct SimEarlyEnd {
    QString message;
    int exitCode = 0;
};

// The options from the command line, or the early end it asks for.
std::variant<SimOptions, SimEarlyEnd> ParseSimOptions(const QStringList& arguments);
