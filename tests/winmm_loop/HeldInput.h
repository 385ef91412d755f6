#pragma once

#include <windows.h>

#include <string>

namespace vx9kr::loop::test {

// The test program run again as a second process of the prefix that holds a cable's input:
// `--hold-input CABLE TOKEN` opens it, signals that it holds it, and closes it when released.
inline constexpr char kHoldInputArgument[] = "--hold-input";
int HoldInput(const std::string& cable, const std::string& token);

// The parent's side: starts the holder and waits (bounded) until it holds the input.
class HeldInput {
  public:
    explicit HeldInput(const std::string& cable);
    ~HeldInput();
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

    bool Holding() const { return holding_; }
    // Lets the holder close the input and end; its exit code, or -1 when it did not end.
    int Release();
    // Ends the holder without a close, as a crash would.
    bool Kill();

  private:
    HANDLE ready_ = nullptr;
    HANDLE release_ = nullptr;
    PROCESS_INFORMATION process_{};
    bool holding_ = false;
};

}  // namespace vx9kr::loop::test
