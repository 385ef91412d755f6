// What winmm calls: the installable driver's entry and the MIDI input and output messages.
#include <windows.h>
// The rest of the system's headers build on the types windows.h declares.
#include <mmddk.h>
#include <mmsystem.h>

#include "harness/winmm_loop/LoopDriver.h"

namespace {

// winmm loads the driver once per process and sends DRV_LOAD before any message; this is the
// one place that holds it between calls.
vx9kr::loop::LoopDriver* driver = nullptr;

}  // namespace

extern "C" LRESULT CALLBACK DriverProc(DWORD_PTR, HDRVR, UINT message, LPARAM, LPARAM) {
    switch (message) {
        case DRV_LOAD:
            if (driver == nullptr) {
                driver = new vx9kr::loop::LoopDriver;
            }
            return 1;
        case DRV_FREE:
            // A device left open at exit still has its thread; its driver stays with it.
            if (driver != nullptr && !driver->InUse()) {
                delete driver;
                driver = nullptr;
            }
            return 1;
        case DRV_OPEN:
        case DRV_CLOSE:
        case DRV_ENABLE:
        case DRV_DISABLE:
            return 1;
        default:
            return 0;
    }
}

extern "C" DWORD WINAPI midMessage(UINT device, UINT message, DWORD_PTR user, DWORD_PTR param1,
                                   DWORD_PTR param2) {
    if (driver == nullptr) {
        return message == MIDM_GETNUMDEVS ? 0 : MMSYSERR_NOTENABLED;
    }
    return driver->InMessage(device, message, user, param1, param2);
}

extern "C" DWORD WINAPI modMessage(UINT device, UINT message, DWORD_PTR user, DWORD_PTR param1,
                                   DWORD_PTR param2) {
    if (driver == nullptr) {
        return message == MODM_GETNUMDEVS ? 0 : MMSYSERR_NOTENABLED;
    }
    return driver->OutMessage(device, message, user, param1, param2);
}
