#include "link/port_holders.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

// Terminal programs such as minicom lock a port with a UUCP lock file holding their process
// number; only a lock of a process that still runs, and not this one, holds the port.
TEST(PortHolders, AUucpLockFileHoldsThePortOnlyWhileItsProgramRuns) {
    QProcess sleeper;
    sleeper.start("sleep", {"30"});
    ASSERT_TRUE(sleeper.waitForStarted());

    struct Case {
        QByteArray content;
        QString holder;
    };
    const QString sleeping = QString("sleep, PID %1").arg(sleeper.processId());
    const Case cases[] = {
        {QByteArray::number(sleeper.processId()).rightJustified(10, ' ') + "\n", sleeping},
        {QByteArray::number(sleeper.processId()), sleeping},
        {QByteArray::number(getpid()) + "\n", {}},
        {QByteArray::number(999999999) + "\n", {}},
        {"not a number\n", {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        QFile lock(folder.path() + "/LCK..ttyUSB0");
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(c.content);
        lock.close();
        EXPECT_EQ(portHolders::lockFileHolder("/dev/ttyUSB0", {folder.path()}), c.holder)
            << c.content.constData();
        EXPECT_EQ(portHolders::lockFileHolder("/dev/ttyUSB1", {folder.path()}), QString())
            << "another port's lock";
    }
    sleeper.kill();
    sleeper.waitForFinished();
}
