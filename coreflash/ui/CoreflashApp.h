#pragma once

// Coreflash's start and end: the settings store named after the program file, the MIDI service
// that VX9KR_MIDI chooses (the simulated VX9KR started in boot mode, for "simulator"), and the
// dialog for as long as the program runs. The command line is not looked at.
class CCoreflashApp {
  public:
    // Returns the program's exit code once the dialog has closed.
    int InitInstance();
};
