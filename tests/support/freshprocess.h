// A test case that must run at the start of a process (what the first use
// of something in a process does, before anything was set up or cached)
// runs itself again, alone in a new process of the running test program:
// the new process has the environment variable AVariable set, which the
// case reads to know it is the fresh run.
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace FreshProcess {

// Runs the case ACase ("Suite.Name") of this program in a new process with
// AVariable set to AValue and expects it to pass (or, with AMaySkip, to be
// skipped).
inline void ExpectCasePasses(const char* AVariable, const QString& AValue, const QString& ACase,
                             bool AMaySkip = false)
{
    QProcess Fresh;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QString::fromLatin1(AVariable), AValue);
    Fresh.setProcessEnvironment(Environment);
    Fresh.setProcessChannelMode(QProcess::MergedChannels);
    Fresh.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + ACase});
    // No bound of its own: on a busy machine the run may take long, and one
    // that hangs is stopped by CTest's timeout.
    ASSERT_TRUE(Fresh.waitForFinished(-1));
    const QString Output = QString::fromLocal8Bit(Fresh.readAll());
    EXPECT_EQ(Fresh.exitCode(), 0) << Output.toStdString();
    // The summary lines, which brief output keeps as well.
    EXPECT_TRUE(Output.contains(QStringLiteral("[  PASSED  ] 1 test."))
                || (AMaySkip && Output.contains(QStringLiteral("[  SKIPPED ] 1 test"))))
        << Output.toStdString();
    EXPECT_FALSE(Output.contains(QStringLiteral("[  FAILED  ]"))) << Output.toStdString();
}

} // namespace FreshProcess
