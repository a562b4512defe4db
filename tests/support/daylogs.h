// The text log's day files ("yyyyMMdd.log") of a log folder, for tests that
// read what they logged: a test that runs across midnight logs on into the
// next day's file, so a test reads, or removes, every day file, never
// today's alone.
#pragma once

#include "common/config/apppaths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// The day files of AFolder (ending in "/"), oldest first.
inline QStringList DayLogFiles(const QString& AFolder = AppPaths::LogFolder())
{
    QStringList Files;
    const QStringList Names = QDir(AFolder).entryList(
        {QStringLiteral("[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9].log")}, QDir::Files, QDir::Name);
    for (const QString& Name : Names)
        Files.append(AFolder + Name);
    return Files;
}

// Every day file of AFolder joined, oldest first; empty when there is none.
inline QByteArray ReadDayLogs(const QString& AFolder = AppPaths::LogFolder())
{
    QByteArray All;
    for (const QString& Path : DayLogFiles(AFolder)) {
        QFile File(Path);
        if (File.open(QIODevice::ReadOnly))
            All += File.readAll();
    }
    return All;
}

// Removes every day file of AFolder, so that what a test reads afterwards
// is what it logged itself.
inline void RemoveDayLogs(const QString& AFolder = AppPaths::LogFolder())
{
    for (const QString& Path : DayLogFiles(AFolder))
        QFile::remove(Path);
}
