/*
 * Routes the MIDI driver messages that winmm passes on for each cable to one LoopInput or
 * LoopOutput per open. The constructor reads the cable names once and looks up a shared-table slot
 * for each, so a device number indexes both names_ and slots_. A successful open stores a
 * heap-held shared_ptr to the device in the client's instance word. Later messages cast that word
 * back, and a successful close deletes it. openDevices_ counts these holders and is what InUse
 * reports.
 */
#include "harness/winmm_loop/LoopDriver.h"

#include <mmddk.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstring>

#include "harness/winmm_loop/LoopInput.h"
#include "harness/winmm_loop/LoopOutput.h"
#include "harness/winmm_loop/LoopRegistry.h"
#include "harness/winmm_loop/MidiHeaders.h"

namespace vx9kr::loop {
namespace {

// No maker or product of MMREG.H fits a cable that exists only in software.
constexpr WORD kUnmapped = 0xFFFF;
// An MMVERSION keeps the major number in its high byte and the minor in its low byte, so this
// reads as 1.0.
constexpr MMVERSION kDriverVersion = 0x0100;

// user is the instance word that OpenInput or OpenOutput filled in: it points at a heap
// shared_ptr, so two dereferences reach the device. It is only valid after a successful open of
// the same device type.
template <typename Device>
Device& Opened(DWORD_PTR user) {
    return **reinterpret_cast<std::shared_ptr<Device>*>(user);
}

// A close the device refuses, such as MIDIERR_STILLPLAYING, keeps the holder so later messages
// still reach the device. A successful close drops only the driver's reference, since a device
// thread may still hold its own.
template <typename Device>
DWORD CloseDevice(DWORD_PTR user, std::atomic<int>& openDevices) {
    auto* holder = reinterpret_cast<std::shared_ptr<Device>*>(user);
    const DWORD result = (*holder)->Close();
    if (result == MMSYSERR_NOERROR) {
        delete holder;
        --openDevices;
    }
    return result;
}

// Caps is taken by value so that the caller can preset fields beforehand. The caller passes it
// zeroed, so copying at most MAXPNAMELEN - 1 characters leaves the name terminated. A caller whose
// size is smaller than the structure gets only that many leading bytes.
template <typename Caps>
DWORD FillCaps(const std::wstring& name, DWORD_PTR caps, DWORD_PTR size, Caps filled) {
    if (caps == 0) {
        return MMSYSERR_INVALPARAM;
    }
    filled.wMid = kUnmapped;
    filled.wPid = kUnmapped;
    filled.vDriverVersion = kDriverVersion;
    name.copy(filled.szPname, MAXPNAMELEN - 1);
    std::memcpy(reinterpret_cast<void*>(caps), &filled, std::min<DWORD_PTR>(size, sizeof(filled)));
    return MMSYSERR_NOERROR;
}

}  // namespace

// If the table cannot be opened or locked, slots_ stays short. Cables are still counted and their
// caps still answered, but opening any of them gives MMSYSERR_ERROR.
LoopDriver::LoopDriver() : names_(ReadCableNames()), table_(CableTable::Open()) {
    if (table_ == nullptr) {
        return;
    }
    CableTable::Lock lock(*table_);
    if (!lock) {
        return;
    }
    for (const std::wstring& name : names_) {
        slots_.push_back(table_->FindOrAdd(name));
    }
}

// The DRVM lifecycle messages have nothing to set up here, and preparing a header does not depend
// on which device it is for.
DWORD LoopDriver::InMessage(UINT device, UINT message, DWORD_PTR user, DWORD_PTR param1,
                            DWORD_PTR param2) {
    switch (message) {
        case DRVM_INIT:
        case DRVM_EXIT:
        case DRVM_ENABLE:
        case DRVM_DISABLE:
            return MMSYSERR_NOERROR;
        case MIDM_GETNUMDEVS:
            return static_cast<DWORD>(names_.size());
        case MIDM_GETDEVCAPS:
            return InCaps(device, param1, param2);
        case MIDM_OPEN:
            return OpenInput(device, user, param1, static_cast<DWORD>(param2));
        case MIDM_CLOSE:
            return CloseDevice<LoopInput>(user, openDevices_);
        case MIDM_PREPARE:
            return PrepareHeader(reinterpret_cast<MIDIHDR*>(param1), param2);
        case MIDM_UNPREPARE:
            return UnprepareHeader(reinterpret_cast<MIDIHDR*>(param1), param2);
        case MIDM_ADDBUFFER:
            return Opened<LoopInput>(user).AddBuffer(reinterpret_cast<MIDIHDR*>(param1), param2);
        case MIDM_START:
            return Opened<LoopInput>(user).Start();
        case MIDM_STOP:
            return Opened<LoopInput>(user).Stop();
        case MIDM_RESET:
            return Opened<LoopInput>(user).Reset();
        default:
            return MMSYSERR_NOTSUPPORTED;
    }
}

DWORD LoopDriver::OutMessage(UINT device, UINT message, DWORD_PTR user, DWORD_PTR param1,
                             DWORD_PTR param2) {
    switch (message) {
        case DRVM_INIT:
        case DRVM_EXIT:
        case DRVM_ENABLE:
        case DRVM_DISABLE:
            return MMSYSERR_NOERROR;
        case MODM_GETNUMDEVS:
            return static_cast<DWORD>(names_.size());
        case MODM_GETDEVCAPS:
            return OutCaps(device, param1, param2);
        case MODM_OPEN:
            return OpenOutput(device, user, param1, static_cast<DWORD>(param2));
        case MODM_CLOSE:
            return CloseDevice<LoopOutput>(user, openDevices_);
        case MODM_PREPARE:
            return PrepareHeader(reinterpret_cast<MIDIHDR*>(param1), param2);
        case MODM_UNPREPARE:
            return UnprepareHeader(reinterpret_cast<MIDIHDR*>(param1), param2);
        case MODM_DATA:
            return Opened<LoopOutput>(user).ShortMessage(static_cast<DWORD>(param1));
        case MODM_LONGDATA:
            return Opened<LoopOutput>(user).LongMessage(reinterpret_cast<MIDIHDR*>(param1), param2);
        case MODM_RESET:
            return Opened<LoopOutput>(user).Reset();
        // A cable has no volume; a call without room for the answer is wrong all the same.
        case MODM_GETVOLUME:
            return param1 == 0 ? MMSYSERR_INVALPARAM : MMSYSERR_NOTSUPPORTED;
        default:
            return MMSYSERR_NOTSUPPORTED;
    }
}

// The checks run in a fixed order: device number, then the pointers, then the flags. Only after
// those does it check whether the table and slot are usable.
DWORD LoopDriver::OpenInput(UINT device, DWORD_PTR user, DWORD_PTR desc, DWORD flags) {
    if (device >= names_.size()) {
        return MMSYSERR_BADDEVICEID;
    }
    if (desc == 0 || user == 0) {
        return MMSYSERR_INVALPARAM;
    }
    // Apart from the callback type, only MIDI_IO_STATUS is accepted. For example,
    // CALLBACK_FUNCTION | MIDI_IO_STATUS passes, while any other bit gives MMSYSERR_INVALFLAG.
    if (flags & ~(CALLBACK_TYPEMASK | MIDI_IO_STATUS)) {
        return MMSYSERR_INVALFLAG;
    }
    if (table_ == nullptr || device >= slots_.size() || slots_[device] < 0) {
        return MMSYSERR_ERROR;
    }
    auto input = std::make_shared<LoopInput>(table_, slots_[device],
                                             *reinterpret_cast<MIDIOPENDESC*>(desc), flags);
    if (const DWORD result = input->Open(); result != MMSYSERR_NOERROR) {
        return result;
    }
    // The count rises before the handle is handed out, so InUse already holds while the device's
    // thread runs.
    ++openDevices_;
    *reinterpret_cast<DWORD_PTR*>(user) =
        reinterpret_cast<DWORD_PTR>(new std::shared_ptr<LoopInput>(std::move(input)));
    return MMSYSERR_NOERROR;
}

DWORD LoopDriver::OpenOutput(UINT device, DWORD_PTR user, DWORD_PTR desc, DWORD flags) {
    if (device >= names_.size()) {
        return MMSYSERR_BADDEVICEID;
    }
    if (desc == 0 || user == 0) {
        return MMSYSERR_INVALPARAM;
    }
    // Unlike an input, an output accepts no flag beyond the callback type.
    if (flags & ~CALLBACK_TYPEMASK) {
        return MMSYSERR_INVALFLAG;
    }
    if (table_ == nullptr || device >= slots_.size() || slots_[device] < 0) {
        return MMSYSERR_ERROR;
    }
    auto output = std::make_shared<LoopOutput>(table_, slots_[device],
                                               *reinterpret_cast<MIDIOPENDESC*>(desc), flags);
    if (const DWORD result = output->Open(); result != MMSYSERR_NOERROR) {
        return result;
    }
    ++openDevices_;
    *reinterpret_cast<DWORD_PTR*>(user) =
        reinterpret_cast<DWORD_PTR>(new std::shared_ptr<LoopOutput>(std::move(output)));
    return MMSYSERR_NOERROR;
}

DWORD LoopDriver::InCaps(UINT device, DWORD_PTR caps, DWORD_PTR size) const {
    if (device >= names_.size()) {
        return MMSYSERR_BADDEVICEID;
    }
    return FillCaps(names_[device], caps, size, MIDIINCAPSW{});
}

DWORD LoopDriver::OutCaps(UINT device, DWORD_PTR caps, DWORD_PTR size) const {
    if (device >= names_.size()) {
        return MMSYSERR_BADDEVICEID;
    }
    // The MIDIOUTCAPSW fields that FillCaps leaves alone are set here. One mask bit per MIDI
    // channel, so 0xFFFF claims all sixteen.
    MIDIOUTCAPSW filled{};
    filled.wTechnology = MOD_MIDIPORT;
    filled.wChannelMask = 0xFFFF;
    return FillCaps(names_[device], caps, size, filled);
}

}  // namespace vx9kr::loop
