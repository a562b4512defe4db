/*
 * Loads a region's colour runs from a colour file and saves them back, recording why a named file
 * could not be loaded. Load clears the runs, resolves the name against the project folder and
 * turns each outcome or exception into a TUnread. Save uses that TUnread to keep the old name,
 * pick a fresh tick-based name, or write the given file, and clears it once a write succeeds.
 */
#include "model/regions/regioncolorfile.h"

#include "common/config/systemconfighandler.h"
#include "common/log/loghandler.h"
#include "common/text/languagehandler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <utility>

// Only this kind carries a cause; Damaged leaves FCause at its default, because Text reads it only
// for Unreadable.
TRegionColorFile::TUnread TRegionColorFile::TUnread::Unreadable(const QString& AFileName,
                                                                 TRegularFileReader::TCause ACause)
{
    TUnread Result;
    Result.FKind = TKind::Unreadable;
    Result.FFileName = AFileName;
    Result.FCause = std::move(ACause);
    return Result;
}

TRegionColorFile::TUnread TRegionColorFile::TUnread::Damaged(const QString& AFileName)
{
    TUnread Result;
    Result.FKind = TKind::Damaged;
    Result.FFileName = AFileName;
    return Result;
}

// The text is built on each call, so it follows the language in force at that moment; None falls
// through to an empty string.
QString TRegionColorFile::TUnread::Text() const
{
    const QString Native = QDir::toNativeSeparators(FFileName);
    switch (FKind) {
    case TKind::None:
        break;
    case TKind::Unreadable:
        return GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.ColorFileUnreadable"),
                                                 QStringLiteral("文字的颜色文件 %s 无法读取（%s），文字不带其 LED 颜色。"),
                                                 {Native, FCause.Text()});
    case TKind::Damaged:
        return GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.ColorFileDamaged"),
                                                 QStringLiteral("文字的颜色文件 %s 已损坏，文字不带其 LED 颜色。"), {Native});
    }
    return QString();
}

TRegionColorFile::TUnread TRegionColorFile::Load(const QString& ColorFile, TListRichEditLedColor& Colors,
                                                 const QString& Owner)
{
    // Clearing first means every way out, including an empty name, leaves no runs from an earlier
    // load.
    Colors.Clear();
    if (ColorFile.isEmpty())
        return TUnread();
    // The name is made absolute here, so the logged name and the name kept in TUnread are both
    // absolute.
    const QString FileName = GSystemConfigHandler()->MakeAbsolutePath(ColorFile);
    const QString Native = QDir::toNativeSeparators(FileName);
    try {
        switch (Colors.LoadFromFile(FileName)) {
        case TListRichEditLedColor::TLoadResult::Loaded:
            return TUnread();
        case TListRichEditLedColor::TLoadResult::Missing:
            TLogHandler::Log(QStringLiteral("%1: colour file %2 not found; no LED colours").arg(Owner, Native));
            // Told in the words the reader of regular files has for it.
            return TUnread::Unreadable(FileName, {QStringLiteral("Comm.FileMissing"), QStringLiteral("它不存在"), {}});
        case TListRichEditLedColor::TLoadResult::Damaged:
            TLogHandler::Log(
                QStringLiteral("%1: colour file %2 is cut short or fails its check; no LED colours").arg(Owner, Native));
            return TUnread::Damaged(FileName);
        }
    } catch (const EColorFileUnreadable& E) {
        // Cleared again so that no runs read before the failure remain.
        Colors.Clear();
        TLogHandler::Log(QStringLiteral("%1: colour file %2 not loaded: %3").arg(Owner, Native, E.Message()));
        return TUnread::Unreadable(FileName, E.Cause());
    } catch (const EColorFileError& E) {
        Colors.Clear();
        TLogHandler::Log(QStringLiteral("%1: colour file %2 not loaded: %3").arg(Owner, Native, E.Message()));
        // A format error counts as damage, so the user sees the damaged message rather than a
        // cause.
        return TUnread::Damaged(FileName);
    }
    return TUnread();
}

QString TRegionColorFile::Save(const QString& ColorFile, const TListRichEditLedColor& Colors, const QString& Owner,
                               TUnread& Unread)
{
    TSystemConfigHandler& Config = *GSystemConfigHandler();
    QString FileName = ColorFile;
    if (!Unread.IsEmpty() && !FileName.isEmpty()) {
        // The runs of the named file were never loaded: the name and the
        // file stay as they are until runs are given anew, which then go to
        // a file of their own.
        if (Colors.IsEmpty())
            return FileName;
        FileName.clear();
    }
    // This is also reached after the unread branch above has cleared the name, so new runs never
    // overwrite a file that could not be read.
    if (FileName.isEmpty()) {
        if (Colors.IsEmpty())
            return QString(); // no runs: no file, and no name in the row
        // The tick name only seeds the search; GetUniqueProjectFileName returns a name no project
        // file has yet.
        FileName = Config.GetUniqueProjectFileName(TickFileName(QStringLiteral(".clr")));
    }
    FileName = Config.MakeAbsolutePath(FileName);
    try {
        // The folder is made first so that a name in a subfolder that does not exist yet can still
        // be written; a failure is raised as EColorFileError and goes through the same
        // log-and-rethrow path.
        if (!QDir().mkpath(QFileInfo(FileName).absolutePath()))
            throw EColorFileError(QStringLiteral("The folder of \"%1\" cannot be made.")
                                      .arg(QDir::toNativeSeparators(FileName)));
        Colors.SaveToFile(FileName);
    } catch (const EColorFileError& E) {
        TLogHandler::Log(QStringLiteral("%1: colour file %2 not written: %3")
                             .arg(Owner, QDir::toNativeSeparators(FileName), E.Message()));
        // Rethrown unchanged, so the caller's save fails and Unread keeps its reason.
        throw;
    }
    // The reason is dropped only after a successful write, because the runs now live in a file
    // again.
    Unread.Clear();
    return Colors.IsEmpty() ? QString() : FileName;
}

// The elapsed count is cut to 32 bits, so it wraps about every 49.7 days: 4294967301 ms gives 5.
QString TRegionColorFile::TickFileName(const QString& Suffix)
{
    QElapsedTimer Clock;
    Clock.start();
    return QString::number(quint32(Clock.msecsSinceReference())) + Suffix;
}
