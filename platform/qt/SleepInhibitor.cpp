#include "platform/qt/SleepInhibitor.h"

#include <QtGlobal>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(Q_OS_MACOS)
#include <CoreFoundation/CoreFoundation.h>
#include <IOKit/pwr_mgt/IOPMLib.h>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#endif

namespace vx9kr {

#if defined(Q_OS_WIN)

// The thread's execution state says the system is needed until it is set back.
struct SleepInhibitor::Lock {
    Lock() { SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED); }
    ~Lock() { SetThreadExecutionState(ES_CONTINUOUS); }
};

SleepInhibitor::SleepInhibitor(const char*, const char*) : lock_(std::make_unique<Lock>()) {}

#elif defined(Q_OS_MACOS)

struct SleepInhibitor::Lock {
    explicit Lock(IOPMAssertionID assertion) : id(assertion) {}
    ~Lock() { IOPMAssertionRelease(id); }
    IOPMAssertionID id;
};

SleepInhibitor::SleepInhibitor(const char*, const char* why) {
    CFStringRef reason = CFStringCreateWithCString(nullptr, why, kCFStringEncodingUTF8);
    IOPMAssertionID id = 0;
    const IOReturn result = IOPMAssertionCreateWithName(
        kIOPMAssertionTypePreventUserIdleSystemSleep, kIOPMAssertionLevelOn, reason, &id);
    CFRelease(reason);
    if (result == kIOReturnSuccess)
        lock_ = std::make_unique<Lock>(id);
}

#else

// logind holds the lock for as long as the file descriptor it handed out stays open.
struct SleepInhibitor::Lock {
    QDBusUnixFileDescriptor descriptor;
};

namespace {

// logind answers at once; one that does not answer within this is treated as absent.
constexpr int kReplyLimitMs = 2000;

}  // namespace

SleepInhibitor::SleepInhibitor(const char* who, const char* why) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    QDBusMessage inhibit = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    inhibit << QStringLiteral("sleep:idle") << QString::fromUtf8(who) << QString::fromUtf8(why)
            << QStringLiteral("block");
    const QDBusMessage reply = bus.call(inhibit, QDBus::Block, kReplyLimitMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return;
    const auto descriptor = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().front());
    if (descriptor.isValid())
        lock_ = std::make_unique<Lock>(Lock{descriptor});
}

#endif

SleepInhibitor::~SleepInhibitor() = default;

}  // namespace vx9kr
