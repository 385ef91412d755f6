#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <map>
#include <string>

namespace vx9kr::test {

// One program's settings in the kit's store, as the store keeps them, reached behind the
// program's back: what a test puts there before the program reads it, and what it finds after.
class RawSettings {
  public:
    explicit RawSettings(std::string application) : application_(std::move(application)) {}

    // Empties the program's settings, then puts `values` into its group "Setup".
    void Reset(const std::map<std::string, QVariant>& values = {}) const {
        QSettings raw = Open();
        raw.clear();
        for (const auto& [key, value] : values)
            raw.setValue("Setup/" + QString::fromStdString(key), value);
        raw.sync();
    }

    // Invalid when the program's settings hold no such value.
    QVariant Value(const std::string& key) const {
        return Open().value("Setup/" + QString::fromStdString(key));
    }

  private:
    QSettings Open() const {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, "VELDRA VX9KR",
                         QString::fromStdString(application_));
    }

    std::string application_;
};

}  // namespace vx9kr::test
