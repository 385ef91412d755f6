#pragma once

#include <windows.h>
// The rest of the system's headers build on the types windows.h declares.
#include <mmddk.h>
#include <mmsystem.h>

namespace vx9kr::loop {

// Where an open device reports to, as its MIDIOPENDESC and open flags name it.
class ClientCallback {
  public:
    ClientCallback(const MIDIOPENDESC& desc, DWORD openFlags);
    // Never called with a lock of the driver held: the client may call back into the driver
    // from here, or hold a lock of its own that another of its threads holds while calling in.
    void Notify(UINT message, DWORD_PTR param1, DWORD_PTR param2) const;

  private:
    DWORD_PTR callback_;
    DWORD_PTR instance_;
    HDRVR device_;
    DWORD flags_;
};

}  // namespace vx9kr::loop
