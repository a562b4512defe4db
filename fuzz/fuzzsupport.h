// What the fuzz targets share: the application object the readers need, a
// scratch file for readers that take a file name, and the seed corpus.
//
// A target run with LEDSIGN_FUZZ_SEEDS=<folder> writes its seed inputs
// (made with the program's own writers where it has them) into that folder
// and ends; scripts/sanitize.sh does that before it fuzzes.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <functional>

namespace FuzzSupport {

// The application object, made once, headless.
inline void StartApplication()
{
    static int Argc = 1;
    static char Name[] = "fuzz";
    static char* Argv[] = {Name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication App(Argc, Argv);
}

inline QByteArray Bytes(const uint8_t* Data, size_t Size)
{
    return QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size));
}

// Writes ABytes into the scratch file (one per process) and returns its name.
inline QString ScratchFile(const QByteArray& ABytes, const QString& ASuffix = QString())
{
    static QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("input") + ASuffix);
    QFile File(Name);
    if (File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        File.write(ABytes);
    return Name;
}

// Writes one seed input by name.
using TSeedWriter = std::function<void(const QString& AName, const QByteArray& ABytes)>;

// When LEDSIGN_FUZZ_SEEDS names a folder: runs AWrite with a writer of seeds
// into it and ends the process.
inline void WriteSeedsAndExitWhenAsked(const std::function<void(const TSeedWriter&)>& AWrite)
{
    const QString Folder = qEnvironmentVariable("LEDSIGN_FUZZ_SEEDS");
    if (Folder.isEmpty())
        return;
    QDir().mkpath(Folder);
    AWrite([&Folder](const QString& AName, const QByteArray& ABytes) {
        QFile File(QDir(Folder).filePath(AName));
        if (File.open(QIODevice::WriteOnly | QIODevice::Truncate))
            File.write(ABytes);
    });
    std::exit(0);
}

} // namespace FuzzSupport
