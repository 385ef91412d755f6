/*
 * Wraps a QSettings opened by OpenNative, puts each key under the Setup group and converts between
 * UTF-8 standard strings and QString. OpenNative opens the user's native store unless the root
 * variable is set; then it builds an explicit registry path on Windows, or a .conf file path
 * elsewhere, each laid out as organization, then application. Reads give the caller's default for
 * an absent key.
 */
#include "platform/qt/SettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <limits>

namespace vx9kr {
namespace {

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A key such as "FOLDER00" is stored as "Setup/FOLDER00".
QString SetupKey(std::string_view key) {
    return QStringLiteral("Setup/") + Utf8(key);
}

// Byte arrays are taken as text too, so both go through string parsing.
bool IsText(const QVariant& value) {
    const int type = value.typeId();
    return type == QMetaType::QString || type == QMetaType::QByteArray;
}

const QString kOrganization = QStringLiteral("VELDRA VX9KR");

}  // namespace

std::unique_ptr<QSettings> SettingsStore::OpenNative(const std::string& application) {
    const QString name = QString::fromStdString(application);
    const QString root = qEnvironmentVariable(kRootVariable);
    if (root.isEmpty())
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           kOrganization, name);
#ifdef Q_OS_WIN
    // With root HKEY_CURRENT_USER\Software\Tests, this opens
    // HKEY_CURRENT_USER\Software\Tests\VELDRA VX9KR\<application>.
    return std::make_unique<QSettings>(root + u'\\' + kOrganization + u'\\' + name,
                                       QSettings::NativeFormat);
#else
    // Elsewhere the file is <root>/VELDRA VX9KR/<application>.conf.
    return std::make_unique<QSettings>(QDir(root).filePath(kOrganization + u'/' + name + ".conf"),
                                       QSettings::NativeFormat);
#endif
}

SettingsStore::SettingsStore(const std::string& application) : settings_(OpenNative(application)) {}

SettingsStore::~SettingsStore() {
    settings_->sync();
}

std::string SettingsStore::ReadString(std::string_view key, std::string_view defaultValue) const {
    const QVariant value = settings_->value(SetupKey(key));
    if (!value.isValid()) {
        return std::string(defaultValue);
    }
    return value.toString().toStdString();
}

int SettingsStore::ReadInt(std::string_view key, int defaultValue) const {
    const QVariant value = settings_->value(SetupKey(key));
    if (!value.isValid()) {
        return defaultValue;
    }
    bool ok = false;
    // The file-based stores keep no types, so a number written by WriteInt comes back as text.
    const qlonglong number =
        IsText(value) ? value.toString().toLongLong(&ok, 10) : value.toLongLong(&ok);
    // Text that does not parse, or a value such as 5000000000 that is past the int range, gives
    // the default, not a truncated number.
    if (!ok || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max()) {
        return defaultValue;
    }
    return static_cast<int>(number);
}

void SettingsStore::WriteString(std::string_view key, std::string_view value) {
    settings_->setValue(SetupKey(key), Utf8(value));
}

void SettingsStore::WriteInt(std::string_view key, std::int32_t value) {
    settings_->setValue(SetupKey(key), static_cast<int>(value));
}

void SettingsStore::Remove(std::string_view key) {
    settings_->remove(SetupKey(key));
}

bool SettingsStore::Contains(std::string_view key) const {
    return settings_->contains(SetupKey(key));
}

void SettingsStore::Sync() {
    settings_->sync();
}

}  // namespace vx9kr
