// vx9kr-bench-qt: the figures that need Qt. `guide-wait SECONDS` measures the CPU time that
// Flashguide's wait for a loader takes while a loader runs for that long; `bare-dialog` is the
// plainest Qt dialog program, which the kit's programs' start-up is held against.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "flashguide/LoaderProcess.h"

namespace {

// CPU time used so far by all threads of this process, in seconds.
double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The loader is a shell script that only sleeps. The CPU time measured is therefore what this
// process spends in WaitForEnd, divided by the wall time of that wait.
int GuideWait(int seconds) {
    QTemporaryDir folder;
    const std::string loader = (folder.path() + "/FakeLoader").toStdString();
    {
        std::ofstream script(loader);
        // The stream's scope ends before the permissions are set and the script is started, so the
        // file is complete when it runs.
        script << "#!/bin/sh\nsleep " << seconds << "\n";
    }
    // owner_all makes the script executable for its owner.
    std::filesystem::permissions(loader, std::filesystem::perms::owner_all);
    CLoaderProcess process(loader);
    if (!process.Start()) {
        std::cerr << process.Error().toStdString() << "\n";
        return 1;
    }
    const auto begin = std::chrono::steady_clock::now();
    // Sampled after Start, so starting the process is not counted.
    const double cpuBefore = ProcessCpuSeconds();
    process.WaitForEnd();
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    char row[256];
    // Prints one Markdown table row in the form vx9kr-bench uses; the last cell is the goal.
    std::snprintf(row, sizeof row,
                  "| Flashguide waiting for a loader: CPU ÷ wall | %.4f s ÷ %.1f s = **%.3f %%** | "
                  "~0 |\n",
                  cpu, wall, 100 * cpu / wall);
    std::cout << row;
    return 0;
}

int BareDialog() {
    QDialog dialog;
    dialog.setWindowTitle("Bare dialog");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("A dialog with a label and a button"));
    layout->addWidget(new QPushButton("OK"));
    dialog.show();
    // Runs the event loop until the application quits, which by default happens when its last
    // window is closed.
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // arguments() is read after QApplication has taken out the options it handles itself.
    const QStringList args = QApplication::arguments();
    if (args.size() == 3 && args[1] == "guide-wait")
        return GuideWait(args[2].toInt());
    if (args.size() == 2 && args[1] == "bare-dialog")
        return BareDialog();
    std::cerr << "usage: vx9kr-bench-qt guide-wait SECONDS | bare-dialog\n";
    return 2;
}
