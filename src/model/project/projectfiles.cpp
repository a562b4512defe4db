#include "model/project/projectfiles.h"

#include "common/files/regularfilereader.h"
#include "common/graphics/picturefilecheck.h"
#include "common/log/loghandler.h"
#include "common/text/languagehandler.h"
#include "common/files/safefilewriter.h"
#include "common/config/systemconfighandler.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regionkinds/rtfregionlist.h"
#include "model/regionkinds/textregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regionlist.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "model/storage/sqlconnection.h"
#include "model/storage/sqlstatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// A column that names a file of the project, and the suffixes of the files
// that go with it.
struct TFileColumn
{
    const char* Table;
    const char* Column;
    bool HasCompanions;
};
const TFileColumn KFileColumns[] = {
    {"TextRegionParams", "ColorFile", false},
    {"PictureRegionParams", "FileName", true},
    {"PictureRegionParams", "ColorFile", false},
    {"ScreenParams", "BackgroundImageFileName", false},
    {"ProgramParams", "BackgroundImageFileName", false},
    {"RegionBaseInfo", "BackgroundImageFileName", false},
    {"DynamicBackgroundImages", "ImageFileName", false},
};
const char* const KCompanions[] = {".rvf", ".bmp"};

// Whether the files A and B hold the same bytes. Only regular files are
// opened, without waiting: a named pipe or a device under either name (empty
// as they look) is never the same as a file.
bool SameContent(const QString& A, const QString& B)
{
    QFile First;
    QFile Second;
    if (!TRegularFileReader::Open(A, TRegularFileReader::KNoLimit, First).IsRead() ||
        !TRegularFileReader::Open(B, TRegularFileReader::KNoLimit, Second).IsRead() || First.size() != Second.size())
        return false;
    while (!First.atEnd()) {
        if (First.read(1 << 16) != Second.read(1 << 16))
            return false;
    }
    return true;
}

// Whether ATarget, the name a copy of ASource would take, holds another
// file: a different one under that name or, with its companions
// (ACompanions), under a companion's name one that is not the same as
// ASource's companion. A copy there would replace it.
bool TakenByAnother(const QString& ASource, const QString& ATarget, bool ACompanions)
{
    if (QFileInfo::exists(ATarget) && !SameContent(ASource, ATarget))
        return true;
    if (!ACompanions)
        return false;
    for (const char* Companion : KCompanions) {
        const QString Theirs = ATarget + QLatin1String(Companion);
        if (QFileInfo::exists(Theirs) && !SameContent(ASource + QLatin1String(Companion), Theirs))
            return true;
    }
    return false;
}

// ARelative, or the first of "name_1.ext", "name_2.ext", ... for which no
// file (nor companion) exists in AFolder.
QString FreeRelativeName(const QString& AFolder, const QString& ARelative)
{
    const QFileInfo Info(ARelative);
    const QString Suffix = Info.suffix().isEmpty() ? QString() : QLatin1Char('.') + Info.suffix();
    const QString Stem = ARelative.left(ARelative.size() - Suffix.size());
    const auto Taken = [&](const QString& AName) {
        if (QFileInfo::exists(AFolder + AName))
            return true;
        for (const char* Companion : KCompanions)
            if (QFileInfo::exists(AFolder + AName + QLatin1String(Companion)))
                return true;
        return false;
    };
    QString Name = ARelative;
    for (int Number = 1; Taken(Name); ++Number)
        Name = Stem + QLatin1Char('_') + QString::number(Number) + Suffix;
    return Name;
}

// The names AColumn holds in the rows of ADb, each once.
QSet<QString> NamesIn(TSqlConnection& ADb, const TFileColumn& AColumn)
{
    QSet<QString> Names;
    TSqlStatement Query(ADb, QStringLiteral("select distinct [%1] as Name from [%2]")
                                 .arg(QLatin1String(AColumn.Column), QLatin1String(AColumn.Table)));
    while (Query.Step())
        Names.insert(Query.Text(QStringLiteral("Name")));
    return Names;
}

void CopyOne(const QString& ASource, const QString& ATarget)
{
    if (!QDir().mkpath(QFileInfo(ATarget).absolutePath()))
        throw EFileWriteError(QStringLiteral("The folder of \"%1\" cannot be made").arg(QDir::toNativeSeparators(ATarget)));
    TSafeFileWriter::CopyFile(ASource, ATarget);
}

// AFileName's new name when AMoved has one; else AFileName.
QString Moved(const QHash<QString, QString>& AMoved, const QString& AFileName)
{
    if (AFileName.isEmpty())
        return AFileName;
    return AMoved.value(QFileInfo(AFileName).absoluteFilePath(), AFileName);
}

// A free name in the project folder for a copy of ASource; empty when the
// copy could not be made (logged).
QString CopyToFreeName(const QString& ASource, const QString& AWhat)
{
    const QString NewName = GSystemConfigHandler()->GetUniqueProjectFileName(ASource);
    if (NewName.isEmpty())
        return QString();
    try {
        TSafeFileWriter::CopyFile(ASource, NewName);
    } catch (const EFileWriteError& Error) {
        TLogHandler::Log(QStringLiteral("%1: the copy shares the file: %2").arg(AWhat, Error.Message()));
        return QString();
    }
    return NewName;
}

} // namespace

QHash<QString, QString> TProjectFiles::CopyInto(TSqlConnection& ADb, const QString& AFromFolder,
                                                const QString& AToFolder)
{
    QHash<QString, QString> Copied;
    if (QDir(AFromFolder).absolutePath() == QDir(AToFolder).absolutePath())
        return Copied;
    for (const TFileColumn& Column : KFileColumns) {
        const QString Table = QLatin1String(Column.Table);
        const QString Name = QLatin1String(Column.Column);
        for (const QString& Relative : NamesIn(ADb, Column)) {
            const QString Source = AFromFolder + Relative;
            if (Relative.isEmpty() || !QDir::isRelativePath(Relative) || !QFileInfo(Source).isFile())
                continue;
            const QString SourcePath = QFileInfo(Source).absoluteFilePath();
            if (Copied.contains(SourcePath)) {
                // Named by another column too (rows are changed below).
                const QString NewRelative = Copied.value(SourcePath).mid(AToFolder.size());
                if (NewRelative != Relative) {
                    TSqlStatement Update(ADb, QStringLiteral("update [%1] set [%2]=? where [%2]=?").arg(Table, Name));
                    Update.BindAll({NewRelative, Relative});
                    Update.Run();
                }
                continue;
            }
            QString NewRelative = Relative;
            if (TakenByAnother(Source, AToFolder + Relative, Column.HasCompanions))
                NewRelative = FreeRelativeName(AToFolder, Relative);
            if (!QFileInfo::exists(AToFolder + NewRelative))
                CopyOne(Source, AToFolder + NewRelative);
            Copied.insert(SourcePath, AToFolder + NewRelative);
            if (Column.HasCompanions) {
                for (const char* Companion : KCompanions) {
                    const QString From = Source + QLatin1String(Companion);
                    if (QFileInfo(From).isFile()) {
                        CopyOne(From, AToFolder + NewRelative + QLatin1String(Companion));
                        Copied.insert(QFileInfo(From).absoluteFilePath(),
                                      AToFolder + NewRelative + QLatin1String(Companion));
                    }
                }
            }
            if (NewRelative != Relative) {
                TSqlStatement Update(ADb, QStringLiteral("update [%1] set [%2]=? where [%2]=?").arg(Table, Name));
                Update.BindAll({NewRelative, Relative});
                Update.Run();
            }
        }
    }
    return Copied;
}

void TProjectFiles::Rebase(TLedFactoryList& AScreens, const QHash<QString, QString>& AMoved)
{
    if (AMoved.isEmpty())
        return;
    for (TLedFactory* Screen : AScreens) {
        for (TProgramInfo* Program : *Screen->Programs()) {
            for (TRegionInfo* Region : *Program->Regions()) {
                if (auto* Text = dynamic_cast<TTextRegionInfo*>(Region))
                    Text->SetColorFile(Moved(AMoved, Text->ColorFile()));
                auto* Picture = dynamic_cast<TPictureRegionInfo*>(Region);
                if (!Picture)
                    continue;
                for (int Index = 0; Index < Picture->Items().Count(); ++Index) {
                    TRtfRegion& Item = *Picture->Items().Items(Index);
                    Item.SetColorFile(Moved(AMoved, Item.ColorFile()));
                    const QString Full = Item.GetFullFileName();
                    const QString NewName = Moved(AMoved, Full);
                    if (NewName != Full)
                        Item.SetFileName(NewName);
                }
            }
        }
    }
}

void TProjectFiles::SeparateCopiedRegion(const TRegionInfo& ASource, TRegionInfo& ACopy)
{
    // Two regions writing one colour file would change each other's colours.
    if (auto* Text = dynamic_cast<TTextRegionInfo*>(&ACopy))
        Text->ForgetColorFile();
    const auto* Source = dynamic_cast<const TPictureRegionInfo*>(&ASource);
    auto* Target = dynamic_cast<TPictureRegionInfo*>(&ACopy);
    if (!Source || !Target)
        return;
    const int ItemCount = std::min(Source->Items().Count(), Target->Items().Count());
    for (int ItemIndex = 0; ItemIndex < ItemCount; ++ItemIndex) {
        const TRtfRegion& Item = *Source->Items().Items(ItemIndex);
        TRtfRegion& CopyItem = *Target->Items().Items(ItemIndex);
        CopyItem.ForgetColorFile();
        // Rich texts and tables are edited in place, and so is a file an
        // item owns (a picture the picture editor wrote since the last save,
        // which it writes again and deletes with the item): the copy needs a
        // file of its own. The other files never change and are shared.
        if (Item.RtfType() != TRtfRegion::TypeRtf && Item.RtfType() != TRtfRegion::TypeGrid && !Item.OwnsFile())
            continue;
        const QString FileName = Item.GetFullFileName();
        if (!QFileInfo(FileName).isFile())
            continue;
        const QString NewName = CopyToFreeName(FileName, QStringLiteral("Region copy"));
        if (NewName.isEmpty())
            continue;
        // The copy's file is its own until the project is saved, as a new
        // item's is: it goes with the copy when the copy is deleted first.
        CopyItem.SetFileName(NewName);
        CopyItem.SetOwnsFile(true);
        // The companions go with the copy's file name.
        for (const char* Companion : KCompanions) {
            const QString From = FileName + QLatin1String(Companion);
            if (!QFileInfo(From).isFile())
                continue;
            try {
                TSafeFileWriter::CopyFile(From, NewName + QLatin1String(Companion));
            } catch (const EFileWriteError& Error) {
                TLogHandler::Log(QStringLiteral("Region copy: %1").arg(Error.Message()));
            }
        }
    }
}

QStringList TProjectFiles::UnreadableItems(const TLedFactoryList& AScreens)
{
    QStringList Lines;
    for (const TLedFactory* Screen : AScreens) {
        for (const TProgramInfo* Program : *Screen->Programs()) {
            // The pictures of a picture background.
            if (Program->EnabledDynamicBackground() &&
                Program->GetDynamicBackgroundEffectType() == TProgramInfo::EffectTypeActionImage) {
                for (const QString& Picture : Program->DynamicBackgroundImages())
                    if (const QString Reason = TPictureFileCheck::HeaderRefusal(Picture); !Reason.isEmpty())
                        Lines << GLanguageHandler()->GetMessageFmt(
                            QStringLiteral("Comm.BackgroundPictureUnreadable"),
                            QStringLiteral("%s / %s（动态背景）：%s"),
                            {Screen->MonitorInfo()->Name(), Program->Name(), Reason});
            }
            for (const TRegionInfo* Region : *Program->Regions()) {
                QStringList Reasons;
                if (const auto* Text = dynamic_cast<const TTextRegionInfo*>(Region)) {
                    Reasons << Text->UnreadColorFile();
                } else if (const auto* Picture = dynamic_cast<const TPictureRegionInfo*>(Region)) {
                    Reasons << Picture->UnreadableItems();
                    for (const TRtfRegion* Item : Picture->Items())
                        Reasons << Item->UnreadColorFile();
                }
                Reasons.removeAll(QString());
                const QString RegionName = Region->BaseInfo() ? Region->BaseInfo()->Name() : QString();
                for (const QString& Reason : std::as_const(Reasons))
                    Lines << GLanguageHandler()->GetMessageFmt(
                        QStringLiteral("Comm.ItemUnreadable"), QStringLiteral("%s / %s / %s：%s"),
                        {Screen->MonitorInfo()->Name(), Program->Name(), RegionName, Reason});
            }
        }
    }
    return Lines;
}

QStringList TProjectFiles::NamedOutside(TSqlConnection& ADb)
{
    const TSystemConfigHandler* Config = GSystemConfigHandler();
    QStringList Outside;
    for (const TFileColumn& Column : KFileColumns) {
        QStringList Names = NamesIn(ADb, Column).values();
        Names.sort();
        for (const QString& Name : std::as_const(Names)) {
            if (!Name.isEmpty() && !Config->IsInProjectFolder(Name) && !Outside.contains(Name))
                Outside << Name;
        }
    }
    return Outside;
}
