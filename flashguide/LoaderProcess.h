#pragma once

#include <QProcess>
#include <QString>
#include <string>

#include "platform/qt/SleepInhibitor.h"

// A loader started as a process of its own, with no arguments, in the guide's current folder, and
// the wait for its end. While it runs the computer does not go to sleep.
class CLoaderProcess {
  public:
    explicit CLoaderProcess(const std::string& program);

    // True once the loader runs; otherwise Error() says why it did not start.
    bool Start();
    QString Error() const { return m_strError; }

    // Serves the guide's events until the loader has ended, whatever its end; takes no CPU time
    // while nothing happens.
    void WaitForEnd();

  private:
    QProcess m_process;
    QString m_strError;
};
