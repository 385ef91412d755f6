#pragma once

#include <QByteArray>
#include <QGuiApplication>
#include <memory>

namespace vx9kr::test {

// A headless QGuiApplication for GoogleTest suites that paint or ask the font database; made
// once for the test program and kept until it ends.
inline void EnsureGuiApplication() {
    if (QCoreApplication::instance() != nullptr)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    static int argc = 1;
    static char name[] = "vx9kr_test";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> application =
        std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace vx9kr::test
