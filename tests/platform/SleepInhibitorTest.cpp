#include <gtest/gtest.h>

#include <QtGlobal>
#include <cstdlib>

#include "platform/qt/SleepInhibitor.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/SleepWatch.h"

namespace {

// Qt's messages while a test runs: what the program would have said to the operator's terminal.
QStringList g_said;

void Note(QtMsgType, const QMessageLogContext&, const QString& message) {
    g_said << message;
}

// Each test runs in a process of its own, so each can choose the system bus before anything
// connects to it.
class SleepInhibitorTest : public testing::Test {
  protected:
    void SetUp() override {
        vx9kr::test::EnsureGuiApplication();
        g_said.clear();
        qInstallMessageHandler(Note);
    }
    void TearDown() override { qInstallMessageHandler(nullptr); }
};

TEST_F(SleepInhibitorTest, HoldsTheSystemAwakeForItsLife) {
    vx9kr::test::SleepWatch sleep;
    QString why;
    ASSERT_TRUE(sleep.Start(VX9KR_FAKE_LOGIND, why)) << why.toStdString();
    EXPECT_EQ(sleep.Held(), QStringList{});
    {
        const vx9kr::SleepInhibitor awake("Flashguide", "VX9KR firmware update in progress");
        EXPECT_TRUE(awake.Held());
        EXPECT_EQ(sleep.Held(), vx9kr::test::SleepWatch::WhileLoading());
    }
    // The fake logind sees the lock go as soon as it looks at its end of the pipe.
    QStringList held = sleep.Held();
    for (int tries = 0; tries < 100 && !held.isEmpty(); ++tries)
        held = sleep.Held();
    EXPECT_EQ(held, QStringList{});
}

#ifndef Q_OS_WIN

TEST_F(SleepInhibitorTest, WithoutLogindDoesNothingAndSaysNothing) {
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vx9kr-no-bus");
    const vx9kr::SleepInhibitor awake("Flashguide", "VX9KR firmware update in progress");
    EXPECT_FALSE(awake.Held());
    EXPECT_EQ(g_said, QStringList{});
}
#endif

}  // namespace
