#pragma once

#include <string_view>

#include "tests/chaos/RunEnd.h"
#include "tests/coreflash/PgmBuilder.h"

namespace vx9kr::test {

// Ways in which a protocol lets a damaged run look whole to any host that keeps to it. A success
// with the device holding something else is the protocol's, not the kit's, only when the cable did
// what the gap names, at the place it names, and the device differs from the kit's firmware by
// exactly what that fault explains.
inline constexpr std::string_view kUncheckedFileName =
    "a file name damaged on its way: names travel without a check, so the file's bytes are stored "
    "under the damaged name";
inline constexpr std::string_view kDamagedExit =
    "Exit Update Mode's code damaged into its own reply code, which the device's refusal carries; "
    "the exit's reply is taken whatever its status, so the device stays in its update mode";
inline constexpr std::string_view kUncheckedRange =
    "Set Range's start or size damaged: they travel without a check, and Verify's status is not "
    "examined, so the operation acts on the damaged range";
inline constexpr std::string_view kSpareReply =
    "a Load Data reply sent twice (or the answers to a Load Data sent twice) leaves one reply to "
    "spare, which answers a later Load Data whose request was lost, and Verify's status is not "
    "examined, so that block is missing";

// The gap that explains a success with the device holding other than `firmware`, or nothing when
// none does: then the kit, not the protocol, said success wrongly.
std::string_view LcdGapExplaining(const LcdRun& run, const LcdFiles& firmware);
// The same for the Main CPU: the image's regions in `pgm`, the states a whole load leaves in
// `clean`.
std::string_view MainGapExplaining(const MainRun& run, const MainRun& clean, const PgmBuilder& pgm);

}  // namespace vx9kr::test
