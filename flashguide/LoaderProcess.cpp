/*
 * Runs a loader as a child process that shares the guide's console channels, and waits in local
 * event loops rather than blocking calls so the guide keeps handling events. Start reports failure
 * through m_strError; WaitForEnd holds a sleep inhibitor while it waits.
 */
#include "flashguide/LoaderProcess.h"

#include <QEventLoop>

namespace {

// What the computer is told while a loader runs.
constexpr const char* kInhibitorWho = "Flashguide";
constexpr const char* kInhibitorWhy = "VX9KR firmware update in progress";

}  // namespace

CLoaderProcess::CLoaderProcess(const std::string& program) {
    m_process.setProgram(QString::fromStdString(program));
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.setInputChannelMode(QProcess::ForwardedInputChannel);
}

bool CLoaderProcess::Start() {
    QEventLoop starting;
    QObject::connect(&m_process, &QProcess::started, &starting, &QEventLoop::quit);
    QObject::connect(&m_process, &QProcess::errorOccurred, &starting, &QEventLoop::quit);
    m_process.start();
    // Only a process still Starting gets the loop: had start() already settled, the quitting
    // signal could come before exec and the loop would never end.
    if (m_process.state() == QProcess::Starting)
        starting.exec(QEventLoop::ExcludeUserInputEvents);
    if (m_process.state() == QProcess::NotRunning && m_process.error() == QProcess::FailedToStart) {
        m_strError = m_process.errorString();
        return false;
    }
    return true;
}

void CLoaderProcess::WaitForEnd() {
    // Taken before the state check, so the inhibitor is released on either return.
    const vx9kr::SleepInhibitor awake(kInhibitorWho, kInhibitorWhy);
    if (m_process.state() == QProcess::NotRunning)
        return;
    QEventLoop running;
    QObject::connect(&m_process, &QProcess::finished, &running, &QEventLoop::quit);
    running.exec();
}
