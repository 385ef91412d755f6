// A fake loader for the guide's tests. Copied into a kit as Loader/<name>, it appends to the file
// that VX9KR_FAKE_LOADER_LOG names one line: its name and the settings it finds under that name, as
// the loader reads them when its window opens; then it stays for VX9KR_FAKE_LOADER_MS milliseconds
// and ends.

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <chrono>
#include <thread>

#include "platform/qt/SettingsStore.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const vx9kr::SettingsStore settings(name.toStdString());
    QStringList line{name};
    for (const char* key : {"Folder", "FOLDER00", "File", "Out", "In"}) {
        line << QStringLiteral("%1=%2").arg(key,
                                            QString::fromStdString(settings.ReadString(key, "")));
    }
    QFile log(qEnvironmentVariable("VX9KR_FAKE_LOADER_LOG"));
    if (log.open(QIODevice::Append | QIODevice::Text))
        QTextStream(&log) << line.join('|') << '\n';
    log.close();
    const int ms = qEnvironmentVariableIntValue("VX9KR_FAKE_LOADER_MS");
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return 0;
}
