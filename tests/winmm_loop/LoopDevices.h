#pragma once

#include <windows.h>
// The rest of the system's headers build on the types windows.h declares.
#include <mmsystem.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx9kr::loop::test {

// The cables these tests use; "Loop Cable 1" and "Loop Cable 2" are left to the kit's tests.
inline constexpr char kCableA[] = "Loop Cable 3";
inline constexpr char kCableB[] = "Loop Cable 4";
inline constexpr char kLongCable[] = "Loop Cable 5 with a long name!!";
inline constexpr char kPrefixedCable[] = "Loop Cable 10";
// Every wait for the driver ends: long enough for a loaded machine, short enough to fail.
inline constexpr DWORD kWaitMs = 10000;

std::wstring Wide(std::string_view text);
std::optional<UINT> InputId(std::string_view cable);
std::optional<UINT> OutputId(std::string_view cable);

// A SysEx frame of `length` bytes, F0 and F7 included, its data counting up.
std::vector<std::uint8_t> Frame(std::size_t length);

// What a device's callback reported, in order; Next waits a bounded time for one of a kind.
class Inbox {
  public:
    struct Report {
        UINT message;
        DWORD_PTR param1;
        DWORD_PTR param2;
    };

    static void CALLBACK Callback(HANDLE device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                  DWORD_PTR param2);
    std::optional<Report> Next(UINT message, DWORD waitMs = kWaitMs);
    std::size_t Count(UINT message);

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Report> reports_;
};

// A prepared input header with a buffer of its own.
struct InputBuffer {
    explicit InputBuffer(std::size_t size) : data(size) {
        header.lpData = data.data();
        header.dwBufferLength = static_cast<DWORD>(size);
    }
    std::vector<char> data;
    MIDIHDR header{};
};

}  // namespace vx9kr::loop::test
