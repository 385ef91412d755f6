#pragma once

#include <cstdint>

namespace vx9kr::loop {

// How many data bytes follow a status byte (running status included); 0 for none or unknown.
int DataLength(std::uint8_t status);

// What one byte off the cable means to WinMM's input.
struct ParsedByte {
    enum class Kind { Nothing, Short, SysExStart, SysExData, SysExEnd };
    Kind kind = Kind::Nothing;
    // For Short: status, first and second data byte, low byte first, as MIM_DATA carries it.
    std::uint32_t message = 0;
    // A status byte ended a SysEx frame before its F7.
    bool cutFrame = false;
};

// Reads the byte stream of a cable: short messages with running status, SysEx frames, and
// real-time bytes wherever they come, also inside a frame.
class MidiByteParser {
  public:
    ParsedByte Feed(std::uint8_t byte);
    void Reset();

  private:
    std::uint8_t status_ = 0;
    std::uint8_t data_[2] = {};
    int held_ = 0;
    bool inSysEx_ = false;
};

}  // namespace vx9kr::loop
