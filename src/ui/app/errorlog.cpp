/*
 * Writes one block of text per unhandled exception to a file for each day. FileNameFor picks the
 * file from the date alone, and FormatBlock builds seven lines ended by CRLF. Append creates the
 * folder, opens the file for appending through TRegularFileAppender and writes the block as UTF-8.
 * Failures go to the text log and come back as false.
 */
#include "ui/app/errorlog.h"

#include "common/config/apppaths.h"
#include "common/files/regularfileappender.h"
#include "common/log/loghandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString TErrorLog::Separator()
{
    return QString(33, QLatin1Char('='));
}

QString TErrorLog::FileNameFor(const QDateTime& When)
{
    // Only the date part of When is used, so every exception of one calendar day goes to the same
    // file whatever its time.
    return AppPaths::LogFolder() + When.date().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt");
}

QString TErrorLog::FormatBlock(const QDateTime& When, const QString& ExceptionClass, const QString& Where,
                               const QString& Message)
{
    const QString Eol = QStringLiteral("\r\n");
    QString Block;
    Block += Separator() + Eol;
    // The zzz part gives milliseconds, so blocks written within the same second can still be told
    // apart.
    Block += QStringLiteral("Time:") + When.time().toString(QStringLiteral("HH:mm:ss:zzz")) + Eol;
    Block += QStringLiteral("ClassName:") + ExceptionClass + Eol;
    Block += QStringLiteral("UnitName:") + Where + Eol;
    Block += QStringLiteral("Message:") + Message + Eol;
    Block += QStringLiteral("ToString:") + ExceptionClass + QStringLiteral(": ") + Message + Eol;
    Block += Separator() + Eol;
    return Block;
}

bool TErrorLog::Append(const QDateTime& When, const QString& ExceptionClass, const QString& Where,
                       const QString& Message)
{
    const QString FileName = FileNameFor(When);
    // The result of mkpath is ignored: a folder that cannot be made shows up as the open failure
    // below.
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    QFile File;
    // Appending keeps every earlier block of the day even when this write
    // fails half-way; what is no regular file under the name is set aside,
    // never opened.
    const TRegularFileAppender::TResult Opened = TRegularFileAppender::Open(FileName, File);
    // A set-aside name is logged even when the open then succeeds, so the moved item can still be
    // found.
    if (!Opened.SetAsideAs.isEmpty()) {
        TLogHandler::Log(QStringLiteral("The error log %1 was no regular file (%2); it is kept as %3")
                             .arg(FileName, Opened.Reason, Opened.SetAsideAs));
    }
    if (!Opened.Opened) {
        TLogHandler::Log(QStringLiteral("The error log %1 could not be opened: %2").arg(FileName, Opened.Reason));
        return false;
    }
    const QByteArray Bytes = FormatBlock(When, ExceptionClass, Where, Message).toUtf8();
    // A short write or a failed flush both count as failure; whatever part was written stays in
    // the file.
    if (File.write(Bytes) != Bytes.size() || !File.flush()) {
        TLogHandler::Log(QStringLiteral("The error log %1 could not be written: %2").arg(FileName, File.errorString()));
        return false;
    }
    return true;
}
