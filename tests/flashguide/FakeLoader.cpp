// A fake loader for the guide's tests. Copied into a kit as Loader/<name>, it appends to the file
// that VX9KR_FAKE_LOADER_LOG names one line: its name and the settings it finds under that name, as
// the loader reads them when its window opens; then it stays for VX9KR_FAKE_LOADER_MS milliseconds
// and ends.

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <chrono>
#include <string>
#include <thread>

#include "platform/LoaderSettings.h"
#include "platform/ProgramFile.h"
#include "platform/qt/SettingsStore.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const std::string name =
        vx9kr::ApplicationName(QCoreApplication::applicationFilePath().toStdString());
    const vx9kr::SettingsStore settings(name);
    namespace keys = vx9kr::loader_settings;
    QStringList line{QString::fromStdString(name)};
    for (const std::string& key :
         {std::string(keys::kFolder), keys::FolderHistoryKey(0), std::string(keys::kFile),
          std::string(keys::kOut), std::string(keys::kIn)}) {
        line << QString::fromStdString(key + "=" + settings.ReadString(key, ""));
    }
    QFile log(qEnvironmentVariable("VX9KR_FAKE_LOADER_LOG"));
    if (log.open(QIODevice::Append | QIODevice::Text))
        QTextStream(&log) << line.join('|') << '\n';
    log.close();
    const int ms = qEnvironmentVariableIntValue("VX9KR_FAKE_LOADER_MS");
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return 0;
}
