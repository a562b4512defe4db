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

// Source (its bytes, under the file name Name) converted to Format (a
// converter format such as "docx" or "txt:Text (encoded):UTF8"; the output's
// extension is the part before the first ":"). Returns the converted file's
// path, or the empty text when no converter is installed or it wrote nothing.
inline QString Converted(const QString& Name, const QByteArray& Source, const QString& Format)
{
    const QString Office = Program();
    if (Office.isEmpty())
        return {};
    const QString Root = QStringLiteral(LEDSIGN_OFFICE_FIXTURE_DIR);
    QDir().mkpath(Root);
    const QByteArray Key = QCryptographicHash::hash(Name.toUtf8() + '\0' + Format.toUtf8() + '\0' + Source,
                                                    QCryptographicHash::Sha1)
                               .toHex()
                               .left(16);
    const QString Folder = Root + u'/' + QString::fromLatin1(Key);
    QLockFile Lock(Folder + QStringLiteral(".lock"));
    Lock.setStaleLockTime(0); // a conversion may take long; only a dead holder frees it
    if (!Lock.lock())
        return {};
    const QString Output =
        Folder + u'/' + QFileInfo(Name).completeBaseName() + u'.' + Format.section(u':', 0, 0);
    if (QFileInfo(Output).size() > 0)
        return Output;

    QDir().mkpath(Folder);
    const QString Input = Folder + u'/' + Name;
    QFile File(Input);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate) || File.write(Source) != Source.size())
        return {};
    File.close();
    QProcess Process;
    Process.start(Office, {QStringLiteral("-env:UserInstallation=")
                               + QUrl::fromLocalFile(Folder + QStringLiteral("/profile")).toString(),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"), Format,
                           QStringLiteral("--outdir"), Folder, Input});
    if (!Process.waitForFinished(300000)) {
        Process.kill();
        Process.waitForFinished();
    }
    return QFileInfo(Output).size() > 0 ? Output : QString();
}

inline QString Converted(const OfficeDocuments::TDocument& ADocument)
{
    return Converted(ADocument.Name, ADocument.Source, ADocument.Format);
}

// The converted file copied into Folder under its own name; the copy's path,
// or the empty text as Converted.
inline QString ConvertedInto(const QString& Folder, const QString& Name, const QByteArray& Source,
                             const QString& Format)
{
    const QString Made = Converted(Name, Source, Format);
    if (Made.isEmpty())
        return {};
    const QString Copy = QDir(Folder).filePath(QFileInfo(Made).fileName());
    QFile::remove(Copy);
    return QFile::copy(Made, Copy) ? Copy : QString();
}

inline QString ConvertedInto(const QString& Folder, const OfficeDocuments::TDocument& ADocument)
{
    return ConvertedInto(Folder, ADocument.Name, ADocument.Source, ADocument.Format);
}

} // namespace OfficeFixtures
