// Wine's mmdevapi picks the process's audio driver, and winmm takes its MIDI devices from that
// one driver alone. These answer mmdevapi as a driver that is there but plays and records
// nothing, so that the loop's MIDI devices are the ones winmm lists.
#include <windows.h>
// The rest of the system's headers build on the types windows.h declares.
#include <audioclient.h>
#include <audiopolicy.h>
#include <mmdeviceapi.h>

namespace {

// Wine's priorities run from Priority_Unavailable (0) to Priority_Preferred (3); a driver
// named alone in the registry's list is taken at any of them but the first.
constexpr int kPriorityNeutral = 2;

}  // namespace

extern "C" int WINAPI GetPriority() {
    return kPriorityNeutral;
}

extern "C" HRESULT WINAPI GetEndpointIDs(EDataFlow, WCHAR*** ids, GUID** guids, UINT* count,
                                         UINT* defaultIndex) {
    *ids = nullptr;
    *guids = nullptr;
    *count = 0;
    *defaultIndex = static_cast<UINT>(-1);
    return S_OK;
}

extern "C" HRESULT WINAPI GetAudioEndpoint(void*, IMMDevice*, IAudioClient** out) {
    *out = nullptr;
    return AUDCLNT_E_DEVICE_INVALIDATED;
}

extern "C" HRESULT WINAPI GetAudioSessionManager(IMMDevice*, IAudioSessionManager2** out) {
    *out = nullptr;
    return AUDCLNT_E_DEVICE_INVALIDATED;
}
