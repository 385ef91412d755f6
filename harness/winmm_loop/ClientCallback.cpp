/*
 * Keeps the client's callback target from the MIDIOPENDESC given at open and passes each
 * notification to winmm's DriverCallback. The CALLBACK_* type bits moved down by HIWORD become the
 * matching DCB_ value that DriverCallback expects.
 */
#include "harness/winmm_loop/ClientCallback.h"

// winmm exports it for drivers; mingw-w64's headers leave it out.
extern "C" BOOL WINAPI DriverCallback(DWORD_PTR callback, DWORD flags, HDRVR device, DWORD message,
                                      DWORD_PTR user, DWORD_PTR param1, DWORD_PTR param2);

namespace vx9kr::loop {

ClientCallback::ClientCallback(const MIDIOPENDESC& desc, DWORD openFlags)
    : callback_(desc.dwCallback),
      instance_(desc.dwInstance),
      device_(reinterpret_cast<HDRVR>(desc.hMidi)),
      flags_(HIWORD(openFlags & CALLBACK_TYPEMASK)) {}

void ClientCallback::Notify(UINT message, DWORD_PTR param1, DWORD_PTR param2) const {
    DriverCallback(callback_, flags_, device_, message, instance_, param1, param2);
}

}  // namespace vx9kr::loop
