#include "model/project/projectfiles.h"

#include "common/config/apppaths.h"
#include "common/files/foldermaker.h"
#include "common/files/realfolder.h"
#include "common/files/regularfilereader.h"
#include "common/graphics/picturefilecheck.h"
#include "common/log/loghandler.h"
#include "common/text/languagehandler.h"
#include "common/files/safefilewriter.h"
#include "common/config/systemconfighandler.h"
#include "model/program/backgrounddata.h"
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
#include "model/storage/sqltransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// A column that names a file of the project, and the suffixes of the files
// that go with it. Only the rows that meet Condition (on ConditionColumn of
// the table, when the table has it) name a file.
struct TFileColumn
{
    const char* Table;
    const char* Column;
    bool HasCompanions;
    const char* ConditionColumn = nullptr;
    const char* Condition = nullptr;
};
// Library pictures (RtfType 3) are named by their category and index; a
// background that shows no picture (BackgroundMode other than 1) keeps a
// flag where a picture's name goes.
const TFileColumn KFileColumns[] = {
    {"TextRegionParams", "ColorFile", false},
    {"PictureRegionParams", "FileName", true, "RtfType", "ifnull([RtfType],-1)<>3"},
    {"PictureRegionParams", "ColorFile", false},
    {"ScreenParams", "BackgroundImageFileName", false, "BackgroundMode", "[BackgroundMode]=1"},
    {"ProgramParams", "BackgroundImageFileName", false, "BackgroundMode", "[BackgroundMode]=1"},
    {"RegionBaseInfo", "BackgroundImageFileName", false, "BackgroundMode", "[BackgroundMode]=1"},
    {"DynamicBackgroundImages", "ImageFileName", false},
};
const char* const KCompanions[] = {".rvf", ".bmp"};

// ARelative, or the first of "name_1.ext", "name_2.ext", ... for which no
// file (nor companion) exists in AFolder and that AClaimed (names of other
// files of the same copy, with their companions) does not hold.
QString FreeRelativeName(const QString& AFolder, const QString& ARelative, const QSet<QString>& AClaimed)
{
    const QFileInfo Info(ARelative);
    const QString Suffix = Info.suffix().isEmpty() ? QString() : QLatin1Char('.') + Info.suffix();
    const QString Stem = ARelative.left(ARelative.size() - Suffix.size());
    const auto Taken = [&](const QString& AName) {
        if (AClaimed.contains(AName) || TSafeFileWriter::NameTaken(AFolder + AName))
            return true;
        for (const char* Companion : KCompanions) {
            const QString Name = AName + QLatin1String(Companion);
            if (AClaimed.contains(Name) || TSafeFileWriter::NameTaken(AFolder + Name))
                return true;
        }
        return false;
    };
    QString Name = ARelative;
    for (int Number = 1; Taken(Name); ++Number)
        Name = Stem + QLatin1Char('_') + QString::number(Number) + Suffix;
    return Name;
}

// The columns of the tables of one file, in lower case, each table looked
// at once: an older file that was only read, never brought up to date, may
// lack a table or a column.
class TColumns
{
public:
    explicit TColumns(TSqlConnection& ADb) : FDb(ADb) {}

    // None when there is no such table.
    QSet<QString> Of(const QString& ATable)
    {
        const auto Found = FTables.constFind(ATable);
        if (Found != FTables.constEnd())
            return *Found;
        QSet<QString> Columns;
        bool Exists = false;
        {
            TSqlStatement Query(FDb, QStringLiteral("select count(*) as N from sqlite_master where type='table' and name=?"));
            Query.BindAll({ATable});
            Exists = Query.Step() && Query.Int(QStringLiteral("N")) > 0;
        }
        if (Exists) {
            // Prepared, not run: the statement tells its columns.
            const TSqlStatement Query(FDb, QStringLiteral("select * from [%1] limit 0").arg(ATable));
            for (int Index = 0; Index < Query.ColumnCount(); ++Index)
                Columns.insert(Query.ColumnName(Index).toLower());
        }
        FTables.insert(ATable, Columns);
        return Columns;
    }

private:
    TSqlConnection& FDb;
    QHash<QString, QSet<QString>> FTables;
};

// The names AColumn holds in the rows of ADb that name a file, each once,
// sorted; ACondition gets the condition of those rows (empty for all), for
// a change of them. None when the file has no such column.
QStringList NamesIn(TSqlConnection& ADb, TColumns& AColumns, const TFileColumn& AColumn, QString* ACondition = nullptr)
{
    const QString Table = QLatin1String(AColumn.Table);
    const QSet<QString> Columns = AColumns.Of(Table);
    if (!Columns.contains(QString::fromLatin1(AColumn.Column).toLower()))
        return {};
    QString Condition;
    if (AColumn.Condition && Columns.contains(QString::fromLatin1(AColumn.ConditionColumn).toLower()))
        Condition = QLatin1String(AColumn.Condition);
    if (ACondition)
        *ACondition = Condition;
    QString Sql = QStringLiteral("select distinct [%1] as Name from [%2]").arg(QLatin1String(AColumn.Column), Table);
    if (!Condition.isEmpty())
        Sql += QStringLiteral(" where ") + Condition;
    QStringList Names;
    TSqlStatement Query(ADb, Sql);
    while (Query.Step())
        Names << Query.Text(QStringLiteral("Name"));
    Names.sort();
    return Names;
}

// Whether the relative name ACleaned (cleaned) leads out of its folder.
bool LeadsOut(const QString& ACleaned)
{
    return ACleaned == QLatin1String("..") || ACleaned.startsWith(QLatin1String("../"));
}

// A file of the project folder and the rows that name it.
struct TNamedFile
{
    // Relative to the folder, cleaned.
    QString Relative;
    bool HasCompanions = false;
    struct TRow
    {
        const TFileColumn* Column;
        // The name as the rows hold it, and the condition of those rows.
        QString Name;
        QString Condition;
        // Name is the file's full name, not its path in the folder.
        bool Full = false;
    };
    QList<TRow> Rows;
    // Some row names the file by its full name.
    bool ByFullName = false;
    // Where the file really is when that is outside the folder (it or one
    // of its folders is a link that leads out); empty for a file of the
    // folder.
    QString OutsideAt;
};

// What a file the rows name outside the project folder is called when the
// user is told of it: its full name, and where it leads when it is a link
// in the folder that leads out (AOutsideAt).
QString OutsideName(const QString& AFullName, const QString& AOutsideAt)
{
    if (AOutsideAt.isEmpty() || AOutsideAt == AFullName)
        return AFullName;
    return GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.FileLinkLeadsOut"), QStringLiteral("%s（链接，指向 %s）"),
                                             {AFullName, AOutsideAt});
}

// The files the rows of ADb name in the folder AFolder (absolute, ending in
// "/") of the project, each once, in the order of the columns: by a name
// relative to the folder, or by a full name in it (as older files named
// background pictures). A file is in the folder where it really lies
// (TRealFolder): a name in the folder that leads out through a link is
// listed with OutsideAt. AOutside (when given) gets the names of the files
// they name outside the folder, each once: absolute names elsewhere,
// relative names that lead out of AFolder, and links in it that lead out
// (OutsideName). With AFullNamesOnly, only the files rows name by their full
// names are listed (and judged). AOutsideRows (when given) gets each name the
// rows hold for a file outside the folder (a full name elsewhere, a relative
// name that leads out) with the full name that leads to that file: the name
// itself when full, else AFolder followed by it, which the system resolves
// as it resolved the name from the folder.
QList<TNamedFile> NamedFiles(TSqlConnection& ADb, const QString& AFolder, QStringList* AOutside = nullptr,
                             QStringList* ALostToACopy = nullptr, bool AFullNamesOnly = false,
                             QHash<QString, QString>* AOutsideRows = nullptr)
{
    QList<TNamedFile> Files;
    QHash<QString, qsizetype> Index;
    TColumns Columns(ADb);
    TRealFolder Folder(AFolder);
    // ARelative: the rows name it relative to the folder, so that a copy of
    // the project file in another folder no longer finds it.
    const auto TellOutside = [AOutside, ALostToACopy](const QString& AName, bool ARelative) {
        if (AOutside && !AOutside->contains(AName))
            AOutside->append(AName);
        if (ARelative && ALostToACopy && !ALostToACopy->contains(AName))
            ALostToACopy->append(AName);
    };
    for (const TFileColumn& Column : KFileColumns) {
        QString Condition;
        for (const QString& Name : NamesIn(ADb, Columns, Column, &Condition)) {
            if (Name.isEmpty())
                continue;
            QString Relative;
            const bool Full = !QDir::isRelativePath(Name);
            if (!Full && AFullNamesOnly)
                continue;
            if (!Full) {
                Relative = QDir::cleanPath(Name);
                if (LeadsOut(Relative)) {
                    TellOutside(QDir::cleanPath(AFolder + Name), true);
                    if (AOutsideRows)
                        AOutsideRows->insert(Name, AFolder + Name);
                    continue;
                }
            } else {
                const QString Inside = TSystemConfigHandler::MakeRelativeTo(AFolder, Name);
                Relative = Inside != Name ? Inside : Folder.RelativeOf(Name);
                if (Relative.isEmpty()) {
                    TellOutside(Name, false);
                    if (AOutsideRows)
                        AOutsideRows->insert(Name, Name);
                    continue;
                }
            }
            if (Relative.isEmpty() || Relative == QLatin1String(".") || LeadsOut(Relative))
                continue;
            qsizetype At = Index.value(Relative, -1);
            if (At < 0) {
                At = Files.size();
                Index.insert(Relative, At);
                TNamedFile File{Relative, false, {}, false, QString()};
                if (!Folder.Holds(Relative, &File.OutsideAt))
                    TellOutside(OutsideName(Folder.Folder() + Relative, File.OutsideAt), !Full);
                Files.append(File);
            }
            TNamedFile& File = Files[At];
            File.HasCompanions = File.HasCompanions || Column.HasCompanions;
            File.Rows.append({&Column, Name, Condition, Full});
            File.ByFullName = File.ByFullName || Full;
        }
    }
    return Files;
}

// Makes every row of ADb that names a file by a name ANewNames holds name it
// by the new name there. Each row is read before any is changed and changed
// once, from its own old name to its own new name: a new name that is the
// old name of another file is never caught by that file's change.
void RenameRows(TSqlConnection& ADb, const QHash<QString, QString>& ANewNames)
{
    if (ANewNames.isEmpty())
        return;
    TColumns Columns(ADb);
    for (const TFileColumn& Column : KFileColumns) {
        const QString Table = QLatin1String(Column.Table);
        const QSet<QString> Has = Columns.Of(Table);
        if (!Has.contains(QString::fromLatin1(Column.Column).toLower()))
            continue;
        QString Sql = QStringLiteral("select rowid as RowId, [%1] as Name from [%2]").arg(QLatin1String(Column.Column), Table);
        if (Column.Condition && Has.contains(QString::fromLatin1(Column.ConditionColumn).toLower()))
            Sql += QStringLiteral(" where ") + QLatin1String(Column.Condition);
        QList<QPair<qint64, QString>> Changes;
        {
            TSqlStatement Query(ADb, Sql);
            while (Query.Step()) {
                const auto Found = ANewNames.constFind(Query.Text(QStringLiteral("Name")));
                if (Found != ANewNames.constEnd() && *Found != Found.key())
                    Changes.append({Query.Int64(QStringLiteral("RowId")), *Found});
            }
        }
        if (Changes.isEmpty())
            continue;
        TSqlStatement Update(ADb, QStringLiteral("update [%1] set [%2]=? where rowid=?")
                                      .arg(Table, QLatin1String(Column.Column)));
        for (const auto& [RowId, NewName] : std::as_const(Changes)) {
            Update.BindAll({NewName, RowId});
            Update.Run();
            Update.Reset();
        }
    }
}

// Whether the copy of ASource (with its companions when ACompanions) may go
// to ATarget: nothing has those names there yet, or the same bytes.
bool FitsAt(const QString& ASource, bool ACompanions, const QString& ATarget)
{
    const auto Fits = [](const QString& AFrom, const QString& ATo) {
        return !TSafeFileWriter::NameTaken(ATo) || TRegularFileReader::SameContent(AFrom, ATo);
    };
    if (!Fits(ASource, ATarget))
        return false;
    // A companion there that is not the source's own would be taken for
    // the copy's: it counts even where the source has none.
    return !ACompanions || std::all_of(std::begin(KCompanions), std::end(KCompanions), [&](const char* ASuffix) {
               return Fits(ASource + QLatin1String(ASuffix), ATarget + QLatin1String(ASuffix));
           });
}

// Copies ASource, a file that lies in AFrom, to ATarget, its folder made
// through AFolders; only the file judged to lie in AFrom is read.
void CopyOne(const QString& ASource, const QString& ATarget, TFolderMaker& AFolders, TRealFolder& AFrom)
{
    AFolders.Make(QFileInfo(ATarget).absolutePath());
    TSafeFileWriter::CopyFile(ASource, ATarget, TRegularFileReader::KNoLimit, {}, &AFrom);
}

// The name AMoved gives the file a region names as AName (a relative name
// is taken from the project folder); AName when it gives none.
QString Moved(const QHash<QString, QString>& AMoved, const QString& AName)
{
    if (AName.isEmpty())
        return AName;
    const QString Full = QFileInfo(GSystemConfigHandler()->MakeAbsolutePath(AName)).absoluteFilePath();
    return AMoved.value(Full, AName);
}

// A free name in the project folder AProjectFolder for a copy of ASource, a
// file that lies in it (only the file judged so is read); empty when the
// copy could not be made (logged).
QString CopyToFreeName(const QString& ASource, const QString& AWhat, TRealFolder& AProjectFolder)
{
    const QString NewName = GSystemConfigHandler()->GetUniqueProjectFileName(ASource);
    if (NewName.isEmpty())
        return QString();
    try {
        TSafeFileWriter::CopyFile(ASource, NewName, TRegularFileReader::KNoLimit, {}, &AProjectFolder);
    } catch (const EFileWriteError& Error) {
        TLogHandler::Log(QStringLiteral("%1: the copy shares the file: %2").arg(AWhat, Error.Message()));
        return QString();
    }
    return NewName;
}

} // namespace

QHash<QString, QString> TProjectFiles::CopyInto(TSqlConnection& ADb, const QString& AFromFolder,
                                                const QString& AToFolder, QStringList* ANotCarried,
                                                TFolderMaker* AFolders, bool AMovedAlong)
{
    QHash<QString, QString> Copied;
    TRealFolder From(AFromFolder);
    if (!From.RealPath().isEmpty() && From.RealPath() == AppPaths::WithSlash(TRealFolder::RealPathOf(AToFolder)))
        return Copied;
    TFolderMaker OwnFolders;
    TFolderMaker& Folders = AFolders ? *AFolders : OwnFolders;
    QHash<QString, QString> OutsideRows;
    const QList<TNamedFile> Files = NamedFiles(ADb, AFromFolder, nullptr, nullptr, false, &OutsideRows);
    // The new name of every row's name, and each file's place in the new
    // folder, settled before anything is copied or renamed.
    QHash<QString, QString> NewNames;
    const auto Rename = [&NewNames](const TNamedFile& AFile, const QString& ANewName) {
        for (const TNamedFile::TRow& Row : AFile.Rows)
            NewNames.insert(Row.Name, ANewName);
    };
    struct TPlace
    {
        const TNamedFile* File;
        QString Source;
        QStringList Companions;
        QString NewRelative;
    };
    QList<TPlace> Places;
    // The names of files that moved along, which no copy takes.
    QStringList MovedAlong;
    for (const TNamedFile& File : Files) {
        const QString Source = AFromFolder + File.Relative;
        const QString SourcePath = QFileInfo(Source).absoluteFilePath();
        if (!File.OutsideAt.isEmpty()) {
            // A link that leads out of the folder is a file outside it: not
            // brought along, and named where it was, as a file named by its
            // full name outside the folder is.
            Copied.insert(SourcePath, SourcePath);
            Rename(File, SourcePath);
            continue;
        }
        if (!QFileInfo(Source).isFile()) {
            if (AMovedAlong && QFileInfo(AToFolder + File.Relative).isFile()) {
                // It went where the project file went: its name leads to it.
                MovedAlong << File.Relative;
                continue;
            }
            // Not there to be brought along: the rows keep naming the place
            // where it was, not the same name in the new folder.
            Copied.insert(SourcePath, SourcePath);
            Rename(File, SourcePath);
            if (ANotCarried)
                ANotCarried->append(SourcePath);
            continue;
        }
        QStringList Companions;
        if (File.HasCompanions) {
            for (const char* Companion : KCompanions)
                if (QFileInfo(Source + QLatin1String(Companion)).isFile())
                    Companions << QLatin1String(Companion);
        }
        Places.append({&File, Source, Companions, QString()});
    }
    // First the files that fit at their own names; then the others take
    // free names that neither the new folder nor another file of the copy
    // has.
    QSet<QString> Claimed;
    const auto Claim = [&Claimed](const QString& AName) {
        Claimed.insert(AName);
        for (const char* Companion : KCompanions)
            Claimed.insert(AName + QLatin1String(Companion));
    };
    for (const QString& Relative : std::as_const(MovedAlong))
        Claim(Relative);
    for (TPlace& Place : Places) {
        const QString& Relative = Place.File->Relative;
        if (!Claimed.contains(Relative) && FitsAt(Place.Source, Place.File->HasCompanions, AToFolder + Relative)) {
            Place.NewRelative = Relative;
            Claim(Relative);
        }
    }
    for (TPlace& Place : Places) {
        if (!Place.NewRelative.isEmpty())
            continue;
        Place.NewRelative = FreeRelativeName(AToFolder, Place.File->Relative, Claimed);
        Claim(Place.NewRelative);
    }
    for (const TPlace& Place : std::as_const(Places)) {
        const QString Target = AToFolder + Place.NewRelative;
        if (!TSafeFileWriter::NameTaken(Target))
            CopyOne(Place.Source, Target, Folders, From);
        Copied.insert(QFileInfo(Place.Source).absoluteFilePath(), Target);
        for (const QString& Companion : Place.Companions) {
            if (!TSafeFileWriter::NameTaken(Target + Companion))
                CopyOne(Place.Source + Companion, Target + Companion, Folders, From);
            Copied.insert(QFileInfo(Place.Source + Companion).absoluteFilePath(), Target + Companion);
        }
        Rename(*Place.File, Place.NewRelative);
    }
    // A file outside the folder stays where it is: the rows name it by the
    // full name that leads to it, also where a name of theirs led there
    // from the folder ("../"), which from the new folder would lead
    // elsewhere. The copied files keep their own new names.
    for (auto It = OutsideRows.cbegin(); It != OutsideRows.cend(); ++It) {
        if (It.key() != It.value())
            NewNames.insert(It.key(), It.value());
        const QString Full = QFileInfo(It.value()).absoluteFilePath();
        if (!Copied.contains(Full))
            Copied.insert(Full, It.value());
    }
    RenameRows(ADb, NewNames);
    return Copied;
}

QStringList TProjectFiles::NamedInside(TSqlConnection& ADb, const QString& AFolder, QStringList* AOutside,
                                       bool* AByFullName, QStringList* ALostToACopy)
{
    if (AByFullName)
        *AByFullName = false;
    QStringList Names;
    QSet<QString> Listed;
    const auto Add = [&](const QString& AName) {
        if (!Listed.contains(AName)) {
            Listed.insert(AName);
            Names << AName;
        }
    };
    QList<TNamedFile> Files;
    {
        // One read of the file for all the columns.
        TSqlTransaction Reading(ADb);
        Files = NamedFiles(ADb, AFolder, AOutside, ALostToACopy);
    }
    for (const TNamedFile& File : std::as_const(Files)) {
        // A link that leads out is told in AOutside, never copied.
        if (!File.OutsideAt.isEmpty())
            continue;
        Add(File.Relative);
        if (AByFullName && File.ByFullName)
            *AByFullName = true;
        if (!File.HasCompanions)
            continue;
        for (const char* Companion : KCompanions) {
            const QString Name = File.Relative + QLatin1String(Companion);
            if (QFileInfo(AFolder + Name).isFile())
                Add(Name);
        }
    }
    return Names;
}

void TProjectFiles::MakeRelative(TSqlConnection& ADb, const QString& AFolder)
{
    QHash<QString, QString> NewNames;
    // Every save asks: only the full names are looked at.
    for (const TNamedFile& File : NamedFiles(ADb, AFolder, nullptr, nullptr, true)) {
        if (!File.OutsideAt.isEmpty())
            continue;
        for (const TNamedFile::TRow& Row : File.Rows)
            if (Row.Full)
                NewNames.insert(Row.Name, File.Relative);
    }
    RenameRows(ADb, NewNames);
}

void TProjectFiles::Rebase(TLedFactoryList& AScreens, const QHash<QString, QString>& AMoved)
{
    if (AMoved.isEmpty())
        return;
    for (TLedFactory* Screen : AScreens) {
        for (TProgramInfo* Program : *Screen->Programs()) {
            QStringList Images = Program->DynamicBackgroundImages();
            for (QString& Image : Images)
                Image = Moved(AMoved, Image);
            Program->SetDynamicBackgroundImages(Images);
            for (TRegionInfo* Region : *Program->Regions()) {
                if (TRegionBaseInfo* Base = Region->BaseInfo()) {
                    TBackgroundData& Background = *Base->Background();
                    const QString Name = Background.BackgroundImageFileName();
                    const QString NewName = Moved(AMoved, Name);
                    if (Background.BackgroundMode() == TBackgroundData::ModePicture && NewName != Name)
                        Background.SetBackgroundImageFileName(NewName);
                }
                if (auto* Text = dynamic_cast<TTextRegionInfo*>(Region))
                    Text->SetColorFile(Moved(AMoved, Text->ColorFile()));
                auto* Picture = dynamic_cast<TPictureRegionInfo*>(Region);
                if (!Picture)
                    continue;
                for (int Index = 0; Index < Picture->Items().Count(); ++Index) {
                    TRtfRegion& Item = *Picture->Items().Items(Index);
                    Item.SetColorFile(Moved(AMoved, Item.ColorFile()));
                    // A library picture's name is no file's: AMoved has none of it.
                    const QString NewName = Moved(AMoved, Item.FileName());
                    if (NewName != Item.FileName())
                        Item.SetFileName(NewName);
                }
            }
        }
    }
}

void TProjectFiles::SeparateCopiedRegion(const TRegionInfo& ASource, TRegionInfo& ACopy)
{
    // The copy read its rows without the colour files: its runs are the
    // source's as they stand, random runs coloured anew as a load colours
    // them. Two regions writing one colour file would change each other's
    // colours: the copy writes its own.
    if (auto* Text = dynamic_cast<TTextRegionInfo*>(&ACopy)) {
        if (const auto* SourceText = dynamic_cast<const TTextRegionInfo*>(&ASource)) {
            Text->CopyColorsFrom(*SourceText);
            Text->FillRandomColors();
        }
        Text->ForgetColorFile();
    }
    const auto* Source = dynamic_cast<const TPictureRegionInfo*>(&ASource);
    auto* Target = dynamic_cast<TPictureRegionInfo*>(&ACopy);
    if (!Source || !Target)
        return;
    const int ItemCount = std::min(Source->Items().Count(), Target->Items().Count());
    for (int ItemIndex = 0; ItemIndex < ItemCount; ++ItemIndex) {
        const TRtfRegion& Item = *Source->Items().Items(ItemIndex);
        TRtfRegion& CopyItem = *Target->Items().Items(ItemIndex);
        CopyItem.CopyColorsFrom(Item);
        CopyItem.FillRandomColors();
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
        // Only what really lies in the project folder is copied into it: a
        // link there that leads out is not followed (the copy shares it, as
        // it shares a file it cannot copy).
        TRealFolder ProjectFolder(GSystemConfigHandler()->GetProjectFolder());
        if (ProjectFolder.RelativeOf(QFileInfo(FileName).absoluteFilePath()).isEmpty()) {
            TLogHandler::Log(QStringLiteral("Region copy: the copy shares %1, which lies outside the project folder")
                                 .arg(QDir::toNativeSeparators(FileName)));
            continue;
        }
        const QString NewName = CopyToFreeName(FileName, QStringLiteral("Region copy"), ProjectFolder);
        if (NewName.isEmpty())
            continue;
        // The copy's file is its own until the project is saved, as a new
        // item's is: it goes with the copy when the copy is deleted first.
        CopyItem.SetFileName(NewName);
        CopyItem.SetOwnsFile(true);
        // The companions go with the copy's file name.
        for (const char* Companion : KCompanions) {
            const QString From = FileName + QLatin1String(Companion);
            if (!QFileInfo(From).isFile() || ProjectFolder.RelativeOf(QFileInfo(From).absoluteFilePath()).isEmpty())
                continue;
            try {
                TSafeFileWriter::CopyFile(From, NewName + QLatin1String(Companion), TRegularFileReader::KNoLimit, {},
                                          &ProjectFolder);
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
    QStringList Outside;
    NamedFiles(ADb, GSystemConfigHandler()->GetProjectFolder(), &Outside);
    return Outside;
}
