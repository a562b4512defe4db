#include "model/regions/regioncolorfile.h"

#include "common/log/loghandler.h"
#include "common/config/systemconfighandler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

void TRegionColorFile::Load(const QString& ColorFile, TListRichEditLedColor& Colors, const QString& Owner)
{
    Colors.Clear();
    if (ColorFile.isEmpty())
        return;
    const QString FileName = GSystemConfigHandler()->MakeAbsolutePath(ColorFile);
    if (!QFileInfo::exists(FileName)) {
        TLogHandler::Log(QStringLiteral("%1: colour file %2 not found; no LED colours")
                             .arg(Owner, QDir::toNativeSeparators(FileName)));
        return;
    }
    try {
        Colors.LoadFromFile(FileName);
    } catch (const EColorFileError& E) {
        Colors.Clear();
        TLogHandler::Log(QStringLiteral("%1: colour file %2 not loaded: %3")
                             .arg(Owner, QDir::toNativeSeparators(FileName), E.Message()));
    }
}

QString TRegionColorFile::Save(const QString& ColorFile, const TListRichEditLedColor& Colors, const QString& Owner)
{
    TSystemConfigHandler& Config = *GSystemConfigHandler();
    QString FileName = ColorFile;
    if (FileName.isEmpty()) {
        if (Colors.IsEmpty())
            return QString(); // no runs: no file, and no name in the row
        FileName = Config.GetUniqueProjectFileName(TickFileName(QStringLiteral(".clr")));
    }
    FileName = Config.MakeAbsolutePath(FileName);
    try {
        if (!QDir().mkpath(QFileInfo(FileName).absolutePath()))
            throw EColorFileError(QStringLiteral("The folder of \"%1\" cannot be made.")
                                      .arg(QDir::toNativeSeparators(FileName)));
        Colors.SaveToFile(FileName);
    } catch (const EColorFileError& E) {
        TLogHandler::Log(QStringLiteral("%1: colour file %2 not written: %3")
                             .arg(Owner, QDir::toNativeSeparators(FileName), E.Message()));
        throw;
    }
    return Colors.IsEmpty() ? QString() : FileName;
}

QString TRegionColorFile::TickFileName(const QString& Suffix)
{
    QElapsedTimer Clock;
    Clock.start();
    return QString::number(quint32(Clock.msecsSinceReference())) + Suffix;
}
