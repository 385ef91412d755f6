/*
 * Renders the device's kept state as indented JSON for the dump command. Each LCD file appears
 * with its name, size and SHA-256, alongside the LCD version and the installed ad's digest. Each
 * Main CPU range appears with its start, size, state and the SHA-256 of its bytes. Contents appear
 * only as hex digests, so two dumps can be compared without the data itself.
 */
#include "sim/program/StateDump.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Returns the digest as 64 lowercase hex characters.
QString Sha256(const std::uint8_t* bytes, std::size_t size) {
    return QString::fromLatin1(
        QCryptographicHash::hash(
            QByteArrayView(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size)),
            QCryptographicHash::Sha256)
            .toHex());
}

QString Sha256(const vx9kr::sim::Bytes& bytes) {
    return Sha256(bytes.data(), bytes.size());
}

// This array is indexed by the range record's state cast to int, so its order must follow that
// enum's order.
constexpr const char* kRangeStates[] = {"copied", "uninstalled", "installed"};

}  // namespace

QByteArray DumpDeviceState(const vx9kr::sim::DeviceState& state) {
    QJsonArray files;
    for (const auto& [name, bytes] : state.lcdFiles) {
        files.append(QJsonObject{{"name", QString::fromStdString(name)},
                                 {"size", static_cast<qint64>(bytes.size())},
                                 {"sha256", Sha256(bytes)}});
    }
    QJsonArray ranges;
    for (const vx9kr::sim::MainCpuRangeRecord& record : state.mainRanges) {
        // What lies past the kept memory is FF, as the device's memory is.
        vx9kr::sim::Bytes bytes(record.range.size, 0xFF);
        const std::size_t start = record.range.start;
        for (std::size_t i = 0; i < bytes.size() && start + i < state.mainMemory.size(); ++i)
            bytes[i] = state.mainMemory[start + i];
        ranges.append(QJsonObject{{"start", static_cast<qint64>(record.range.start)},
                                  {"size", static_cast<qint64>(record.range.size)},
                                  {"state", kRangeStates[static_cast<int>(record.state)]},
                                  {"sha256", Sha256(bytes)}});
    }
    const QJsonObject dump{
        {"lcd",
         QJsonObject{
             {"version", QString::fromStdString(vx9kr::sim::LcdVersion(state.lcdFiles))},
             {"files", files},
             {"installedAdSha256",
              state.installedAd.empty() ? QJsonValue() : QJsonValue(Sha256(state.installedAd))}}},
        {"main", QJsonObject{{"ranges", ranges}}}};
    return QJsonDocument(dump).toJson(QJsonDocument::Indented);
}
