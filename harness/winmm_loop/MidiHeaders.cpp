/*
 * Checks and updates the flags of the MIDIHDR headers that WinMM hands in. Sized requires a
 * non-null header whose given size reaches dwOffset. Prepare and unprepare toggle MHDR_PREPARED,
 * and each does nothing when the header is already in the wanted state. CheckQueueable returns the
 * error for a header that cannot be queued.
 */
#include "harness/winmm_loop/MidiHeaders.h"

#include <cstddef>

namespace vx9kr::loop {
namespace {

bool Sized(const MIDIHDR* header, DWORD_PTR size) {
    // The size must cover the fields before dwOffset; the later fields are not required.
    return header != nullptr && size >= offsetof(MIDIHDR, dwOffset);
}

}  // namespace

DWORD PrepareHeader(MIDIHDR* header, DWORD_PTR size) {
    if (!Sized(header, size) || header->lpData == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    if (header->dwFlags & MHDR_PREPARED) {
        return MMSYSERR_NOERROR;
    }
    // Preparing unlinks the header from any chain and clears DONE and INQUEUE, so a reused header
    // starts fresh.
    header->lpNext = nullptr;
    header->dwFlags = (header->dwFlags | MHDR_PREPARED) & ~(MHDR_DONE | MHDR_INQUEUE);
    return MMSYSERR_NOERROR;
}

DWORD UnprepareHeader(MIDIHDR* header, DWORD_PTR size) {
    if (!Sized(header, size) || header->lpData == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    if (!(header->dwFlags & MHDR_PREPARED)) {
        return MMSYSERR_NOERROR;
    }
    if (header->dwFlags & MHDR_INQUEUE) {
        // A header still queued stays prepared and reports that it is still playing.
        return MIDIERR_STILLPLAYING;
    }
    header->dwFlags &= ~MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

DWORD CheckQueueable(const MIDIHDR* header, DWORD_PTR size) {
    if (!Sized(header, size) || header->dwBufferLength == 0) {
        return MMSYSERR_INVALPARAM;
    }
    if (header->lpData == nullptr || !(header->dwFlags & MHDR_PREPARED)) {
        return MIDIERR_UNPREPARED;
    }
    if (header->dwFlags & MHDR_INQUEUE) {
        return MIDIERR_STILLPLAYING;
    }
    return MMSYSERR_NOERROR;
}

}  // namespace vx9kr::loop
