// Documents converted by LibreOffice for the tests, converted once and kept in
// the build folder: a conversion is keyed by the source's bytes and the
// target format, so every test process that needs the same document reuses
// the first one's result, and a changed source is converted again. Processes
// (and threads) that need the same conversion take turns through its lock
// file; different conversions run side by side, each with a converter
// profile of its own (a converter start costs the same with a new profile).
//
// The converter is run directly (soffice, else libreoffice on the search
// path), independent of the code under test.
#pragma once

#include "support/officedocuments.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

namespace OfficeFixtures {

inline QString Program()
{
    const QString Office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    return Office.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("libreoffice")) : Office;
}

inline bool IsInstalled()
{
    return !Program().isEmpty();
}

// What a conversion gave: the converted file's path, or the empty text and
// why there is none (the converter's exit code and output of every start).
struct TConversion
{
    QString File;
    QString Failure;
};

// How long one start of the converter may take.
constexpr int ConverterTimeLimitMs = 300000;

// Runs Office (the converter program) on the file Input of Folder, with the
// profile in Folder, to make Output; an empty text when it wrote Output,
// else what it said.
inline QString RunConverter(const QString& Office, const QString& Folder, const QString& Input,
                            const QString& Format, const QString& Output)
{
    QProcess Process;
    Process.setProcessChannelMode(QProcess::MergedChannels);
    Process.start(Office, {QStringLiteral("-env:UserInstallation=")
                               + QUrl::fromLocalFile(Folder + QStringLiteral("/profile")).toString(),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"), Format,
                           QStringLiteral("--outdir"), Folder, Input});
    QString Ending;
    if (!Process.waitForStarted(ConverterTimeLimitMs)) {
        Ending = QStringLiteral("did not start: ") + Process.errorString();
    } else if (!Process.waitForFinished(ConverterTimeLimitMs)) {
        Process.kill();
        Process.waitForFinished();
        Ending = QStringLiteral("stopped after %1 s").arg(ConverterTimeLimitMs / 1000);
    } else if (Process.exitStatus() == QProcess::CrashExit) {
        Ending = QStringLiteral("crashed");
    } else {
        Ending = QStringLiteral("exit code %1").arg(Process.exitCode());
    }
    if (QFileInfo(Output).size() > 0)
        return {};
    const QString Said = QString::fromLocal8Bit(Process.readAll()).trimmed();
    return Ending + QStringLiteral(", output: ") + (Said.isEmpty() ? QStringLiteral("(none)") : Said);
}

// Source (its bytes, under the file name Name) converted to Format (a
// converter format such as "docx" or "txt:Text (encoded):UTF8"; the output's
// extension is the part before the first ":") by the converter program
// Office, kept under the folder Root. A start that writes nothing (as a
// converter setting up its profile may, the first time after installation)
// is followed by one more before the conversion fails.
inline TConversion ConvertWith(const QString& Office, const QString& Root, const QString& Name,
                               const QByteArray& Source, const QString& Format)
{
    if (Office.isEmpty())
        return {{}, QStringLiteral("no converter installed")};
    QDir().mkpath(Root);
    const QByteArray Key = QCryptographicHash::hash(Name.toUtf8() + '\0' + Format.toUtf8() + '\0' + Source,
                                                    QCryptographicHash::Sha1)
                               .toHex()
                               .left(16);
    const QString Folder = Root + u'/' + QString::fromLatin1(Key);
    QLockFile Lock(Folder + QStringLiteral(".lock"));
    Lock.setStaleLockTime(0); // a conversion may take long; only a dead holder frees it
    if (!Lock.lock())
        return {{}, QStringLiteral("the lock file %1.lock cannot be taken").arg(Folder)};
    const QString Output =
        Folder + u'/' + QFileInfo(Name).completeBaseName() + u'.' + Format.section(u':', 0, 0);
    if (QFileInfo(Output).size() > 0)
        return {Output, {}};

    QDir().mkpath(Folder);
    const QString Input = Folder + u'/' + Name;
    QFile File(Input);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate) || File.write(Source) != Source.size())
        return {{}, QStringLiteral("%1 cannot be written").arg(Input)};
    File.close();
    QStringList Failures;
    for (int Start = 1; Start <= 2; ++Start) {
        const QString Failure = RunConverter(Office, Folder, Input, Format, Output);
        if (Failure.isEmpty())
            return {Output, {}};
        Failures << QStringLiteral("start %1: %2").arg(Start).arg(Failure);
        if (Failure.startsWith(QStringLiteral("did not start")) || Failure.startsWith(QStringLiteral("stopped")))
            break;
    }
    return {{}, QStringLiteral("%1 wrote no %2; %3").arg(Office, Output, Failures.join(QStringLiteral("; ")))};
}

// The same with the installed converter, kept in the build folder.
inline TConversion Convert(const QString& Name, const QByteArray& Source, const QString& Format)
{
    return ConvertWith(Program(), QStringLiteral(LEDSIGN_OFFICE_FIXTURE_DIR), Name, Source, Format);
}

inline TConversion Convert(const OfficeDocuments::TDocument& ADocument)
{
    return Convert(ADocument.Name, ADocument.Source, ADocument.Format);
}

// The converted document copied into Folder under its own name: the copy's
// path, or the empty text and why there is none (the conversion's failure,
// or why the copy was not made).
inline TConversion ConvertedInto(const QString& Folder, const OfficeDocuments::TDocument& ADocument)
{
    const TConversion Made = Convert(ADocument);
    if (Made.File.isEmpty())
        return Made;
    const QString Copy = QDir(Folder).filePath(QFileInfo(Made.File).fileName());
    QFile::remove(Copy);
    QFile Original(Made.File);
    if (!Original.copy(Copy))
        return {{}, QStringLiteral("%1 was not copied to %2: %3").arg(Made.File, Copy, Original.errorString())};
    return {Copy, {}};
}

// The documents converted and copied into Folder, for a suite's set-up: the
// empty text when every copy is there, else for each document that has
// none its name, its format and why (the converter and what it said).
inline QString ConvertAllInto(const QString& Folder, const QList<OfficeDocuments::TDocument>& ADocuments)
{
    QStringList Failures;
    for (const OfficeDocuments::TDocument& Document : ADocuments) {
        const TConversion Made = ConvertedInto(Folder, Document);
        if (Made.File.isEmpty())
            Failures << QStringLiteral("%1 as %2: %3").arg(Document.Name, Document.Format, Made.Failure);
    }
    return Failures.join(u'\n');
}

} // namespace OfficeFixtures
