#pragma once

// Flashguide's start and end: the wizard, for as long as the program runs. The text after the
// program's name names its ini file.
class CFlashguideApp {
  public:
    // Returns the program's exit code once the wizard has closed.
    int InitInstance(int argc, char** argv);
};
