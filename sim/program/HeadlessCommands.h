#pragma once

#include <QObject>
#include <QString>
#include <thread>

#include "sim/device/VirtualVx9kr.h"

// The virtual device without its front panel: commands one a line on standard input ("power on",
// "power boot", "power off", "dump", "quit"), answers on standard output. The end of the input
// does not end the device; "quit", SIGINT and SIGTERM do.
class HeadlessCommands final : public QObject {
    Q_OBJECT

  public:
    explicit HeadlessCommands(vx9kr::sim::VirtualVx9kr& device);
    ~HeadlessCommands() override;

    // What a command does; the answer to print, and whether the device is to end.
    QString Run(const QString& line, bool& quit);

  private:
    void OnLine(const QString& line);

    vx9kr::sim::VirtualVx9kr& device_;
    std::thread reader_;
};

// Makes SIGINT and SIGTERM end the program's event loop, so that it ends as after "quit".
void QuitOnTerminationSignals();
