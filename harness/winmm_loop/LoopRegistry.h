#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx9kr::loop {

// HKCU\Software\VX9KR MIDI loop: value `Cables` (REG_MULTI_SZ) names the cables; the keys
// `Vanished`, `Baud` and `Dropped` hold one DWORD value per cable, named after it, so that what
// is steered outlives the processes that share the live state.
inline constexpr wchar_t kLoopKey[] = L"Software\\VX9KR MIDI loop";

// The cables in the registry's order, each cut to WinMM's 31 characters; empty names and names
// equal to an earlier one once cut are left out, and so is any beyond the table's size.
std::vector<std::wstring> ReadCableNames();

enum class CableSetting { Vanished, Baud, Dropped };

std::optional<std::uint32_t> ReadCableSetting(CableSetting setting, std::wstring_view cable);
void WriteCableSetting(CableSetting setting, std::wstring_view cable, std::uint32_t value);

}  // namespace vx9kr::loop
