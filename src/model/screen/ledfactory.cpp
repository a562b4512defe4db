/*
 * Implements a screen: it passes the project's change target to its parameters and program list,
 * lays out and refreshes its programs, and moves them through the project database. Saving writes
 * the parameters and then each program under a fresh ProgramInfo ID. Loading reads the parameters
 * first, so each program can be sized to the screen that was just read. Clone and MakeWorkingCopy
 * both rebuild programs from rows: Clone uses a rolled-back transaction on the project database,
 * and MakeWorkingCopy uses a private in-memory database. Both then pair regions by position to
 * carry over what the rows lack. The limit checks compare counts with the card model in 64-bit
 * arithmetic, and CardModelLimitText chains them to report the first limit that is exceeded.
 */
#include "model/screen/ledfactory.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/sqlerror.h"

#include "common/core/ledexception.h"
#include "common/text/languagehandler.h"
#include "common/graphics/ledrect.h"
#include "common/log/loghandler.h"
#include "common/config/systemconfighandler.h"
#include "model/screen/cardmodelinfo.h"
#include "model/project/projectfiles.h"
#include "model/screen/communicationparameter.h"
#include "model/screen/gprsparameterinfo.h"
#include "model/screen/monitorinfo.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regioninfo.h"
#include "model/regions/regionlist.h"
#include "model/regions/regiontype.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regionkinds/textregioninfo.h"
#include "model/regionkinds/timerregioninfo.h"
#include "model/storage/dm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <algorithm>
#include <array>

namespace {

// The number of regions of AProgram whose type is AType.
int CountRegionsOfType(const TProgramInfo& AProgram, quint8 AType)
{
    int Count = 0;
    for (const TRegionInfo* Region : *AProgram.Regions()) {
        // The region's type is cast to a byte so it compares with the caller's raw type value; a
        // program without regions gives 0.
        if (quint8(Region->Type()) == AType)
            ++Count;
    }
    return Count;
}

} // namespace

TLedFactory::TLedFactory(QObject* AViewOwner)
    : FViewOwner(AViewOwner), FMonitorInfo(std::make_unique<TMonitorInfo>()),
      FPrograms(std::make_unique<TProgramList>())
{
    // The callback captures this; the destructor clears it before the programs are freed, so no
    // colour-mode change walks a list that is being torn down.
    FMonitorInfo->SetOnColorModeChange([this](quint8) { ColorModeChanged(); });
}

TLedFactory::~TLedFactory()
{
    // The programs and parameters leave with the screen; the project handler
    // has heard of the screen's removal already (or the program is ending).
    SetNotifier(nullptr);
    FMonitorInfo->SetOnColorModeChange(nullptr);
    // Freed here, while the parameters still exist, because the regions point at the parameters.
    FPrograms.reset();
}

void TLedFactory::SetNotifier(TProjectNotifier* ANotifier)
{
    // The parameters and the program list all get this same target, so every change they announce
    // names this screen.
    FChangeTarget = TChangeTarget(ANotifier, static_cast<const TLedFactory*>(this));
    FMonitorInfo->SetChangeTarget(FChangeTarget);
    // The list announces as this screen and hands the notifier on to every
    // program, and each program to its regions.
    FPrograms->SetChangeTarget(FChangeTarget);
}

TProgramInfo* TLedFactory::GetCurrentProgram() const
{
    // Example: with 3 programs, an index of 5 or -1 gives the first program; an index of 2 gives
    // the third.
    if (FPrograms->IsEmpty())
        return nullptr;
    if (FCurrentProgramIndex < 0 || FCurrentProgramIndex >= FPrograms->Count())
        return FPrograms->First();
    return FPrograms->Items(FCurrentProgramIndex);
}

bool TLedFactory::SetPreview(bool AValue)
{
    // The current program is only told when the state flips, so a second SetPreview(true) does
    // nothing; the flag flips even when there is no program.
    if (AValue != FPreviewing) {
        if (TProgramInfo* Program = GetCurrentProgram())
            Program->SetPreview(AValue);
        FPreviewing = AValue;
    }
    return AValue;
}

void TLedFactory::RefreshCurrentProgram()
{
    if (TProgramInfo* Program = GetCurrentProgram())
        Program->RefreshRegions();
}

void TLedFactory::FitRegionsToScreen()
{
    // The size is read once, before the loop; every program and region gets the same values.
    const qint32 Width = FMonitorInfo->Width();
    const qint32 Height = FMonitorInfo->Height();
    for (TProgramInfo* Program : *FPrograms) {
        // The zoom is reset before the size is set, so the program is sized at 1:1.
        Program->SetZoom(1);
        Program->SetSize(Width, Height);
        for (TRegionInfo* Region : *Program->Regions()) {
            TRegionBaseInfo* Base = Region->BaseInfo();
            Base->SetX(0);
            Base->SetY(0);
            Base->SetWidth(Width);
            Base->SetHeight(Height);
        }
    }
}

QStringList TLedFactory::RefreshPictureRegions()
{
    // All picture regions append their failures to this one list, in program order and then region
    // order.
    QStringList Failures;
    for (TProgramInfo* Program : *FPrograms) {
        for (TRegionInfo* Region : *Program->Regions()) {
            if (auto* Picture = dynamic_cast<TPictureRegionInfo*>(Region))
                Picture->RefreshGridItems(-1, &Failures);
        }
    }
    return Failures;
}

void TLedFactory::ColorModeChanged()
{
    for (TProgramInfo* Program : *FPrograms) {
        for (TRegionInfo* Region : *Program->Regions()) {
            // Matched by type code, not by class; every region reporting Picture is updated, with
            // no editor passed.
            if (Region->Type() == TRegionType::Picture)
                Region->UpdateFromEditor(nullptr);
        }
    }
}

// Database -----------------------------------------------------------------------------

void TLedFactory::SaveToDatabase(TProjectDatabase& ADb, qint32 AId, bool AIsClone)
{
    // The flag is set before the write, so the ScreenInfo row carries it; it stays set on these
    // parameters afterwards.
    FMonitorInfo->SetIsClone(AIsClone);
    FMonitorInfo->SaveToDatabase(ADb, AId);
    for (const TProgramInfo* Program : *FPrograms) {
        // One progress step per program, just as LoadPrograms steps once per program read.
        ADb.Progress().Step();
        // Each program gets a new ID from the database's counter rather than the ID it was loaded
        // with.
        Program->SaveToDatabase(ADb, AId, ADb.GetNextId(QStringLiteral("ProgramInfo")));
    }
}

void TLedFactory::LoadFromDatabase(TProjectDatabase& ADb, qint32 AId)
{
    // Set before the reads, so ID names the row even when loading the programs stops early.
    FID = AId;
    FMonitorInfo->LoadFromDatabase(ADb, AId);
    LoadPrograms(ADb, AId);
}

void TLedFactory::LoadPrograms(TProjectDatabase& ADb, qint32 AId)
{
    // Read after LoadFromDatabase has loaded the parameters, so programs take the loaded size; in
    // MakeWorkingCopy this is the size of the assigned parameters.
    const qint32 Width = FMonitorInfo->Width();
    const qint32 Height = FMonitorInfo->Height();
    try {
        // The program IDs first: loading a program runs statements of its own.
        QList<qint32> ProgramIds;
        {
            // The braces end this statement before any program runs its own statements.
            TSqlStatement Query = ADb.Query(QStringLiteral("select * from ProgramInfo where ScreenId=?"), {AId});
            while (Query.Step())
                ProgramIds.append(Query.Int(QStringLiteral("ID")));
        }
        for (const qint32 ProgramId : ProgramIds) {
            ADb.Progress().Step();
            // Hidden: its background is made when the program is first shown.
            auto Program = std::make_unique<TProgramInfo>(FViewOwner, Width, Height, false);
            Program->SetScreen(FMonitorInfo.get());
            Program->LoadFromDatabase(ADb, ProgramId);
            // Set after the load, so the screen's size wins over whatever size the rows gave the
            // program.
            Program->SetSize(Width, Height);
            // Bounds are recomputed after the resize, so they match the screen's size.
            for (TRegionInfo* Region : *Program->Regions())
                Region->UpdateImageBounds();
            Program->SetVisible(false);
            // Ownership passes to the list only once the program is fully read.
            FPrograms->Add(Program.release());
        }
    } catch (const std::exception& Error) {
        // The programs read so far stay; the screen is still usable.
        TLogHandler::Log(QStringLiteral("Screen %1: loading its programs stopped after %2 of them: %3")
                             .arg(AId)
                             .arg(FPrograms->Count())
                             .arg(QString::fromUtf8(Error.what())));
    }
}

bool TLedFactory::DeleteFromDatabase(TProjectDatabase& ADb, qint32 AId)
{
    // Set only after every statement ran; any caught failure leaves it false.
    bool Done = false;
    try {
        TSqlTransaction Transaction = ADb.Transaction();
        try {
            // Region rows go first; their IDs come from the objects in memory, not from the rows.
            for (const TProgramInfo* Program : *FPrograms) {
                for (TRegionInfo* Region : *Program->Regions())
                    Region->DeleteFromDatabase(ADb, Region->ParamsId());
            }
            for (const TProgramInfo* Program : *FPrograms) {
                const qint32 ProgramId = Program->ID();
                // The subquery finds the parameters through ProgramInfo, so these deletes must run
                // before the ProgramInfo rows are removed at the end.
                ADb.Execute(QStringLiteral("delete from ProgramParams where ID in"
                                            " (select ProgramParamId from ProgramInfo where ID=?)"),
                             {ProgramId});
                ADb.Execute(QStringLiteral("delete from DynamicBackgroundImages where ProgramParamsId=?"),
                             {ProgramId});
            }
            ADb.Execute(QStringLiteral("delete from ProgramInfo where ScreenId=?"), {AId});
            ADb.Execute(QStringLiteral("delete from ScreenInfo where ID=?"), {AId});
            ADb.Execute(QStringLiteral("delete from ScreenParams where ScreenId=?"), {AId});
            Done = true;
        } catch (const ESqlError& Error) {
            // A failure of the file (a full disk, say) ends the whole delete:
            // SQLite may have rolled back what ran, and the caller is told.
            if (Error.IsFileFailure() || ADb.Connection().IsAutoCommit())
                throw;
            TLogHandler::Log(QStringLiteral("Screen %1: deleting its rows stopped: %2").arg(AId).arg(Error.Message()));
        } catch (const std::exception& Error) {
            TLogHandler::Log(QStringLiteral("Screen %1: deleting its rows stopped: %2")
                                 .arg(AId)
                                 .arg(QString::fromUtf8(Error.what())));
        }
        // What ran is kept, also after a failed statement.
        Transaction.Commit();
    } catch (const ESqlError& Error) {
        // Also catches a failure to begin or commit the transaction; only file failures reach the
        // caller as exceptions.
        if (Error.IsFileFailure())
            throw;
        TLogHandler::Log(QStringLiteral("Screen %1: its rows could not be deleted: %2").arg(AId).arg(Error.Message()));
        return false;
    } catch (const std::exception& Error) {
        TLogHandler::Log(QStringLiteral("Screen %1: its rows could not be deleted: %2")
                             .arg(AId)
                             .arg(QString::fromUtf8(Error.what())));
        return false;
    }
    return Done;
}

void TLedFactory::AfterSave()
{
    for (TProgramInfo* Program : *FPrograms)
        Program->AfterSave();
}

std::unique_ptr<TLedFactory> TLedFactory::Clone(TProjectDatabase& ADb, bool AIsClone)
{
    auto Copy = std::make_unique<TLedFactory>(FViewOwner);
    // The rows are only the way to the copy: once it has read them they are
    // rolled back, so that the file stays as it was last saved. The copy is
    // not shown as it is made: its load leaves the shared colour filter as
    // the window set it.
    Copy->FMonitorInfo->SetDrivesColorFilter(false);
    ADb.RollBackAfter([&](TProjectDatabase& ARows) {
        // The new ID is taken inside the transaction, so the rollback also undoes its use.
        const qint32 NewId = ARows.GetNextId(QStringLiteral("ScreenInfo"));
        SaveToDatabase(ARows, NewId, AIsClone);
        Copy->LoadFromDatabase(ARows, NewId);
    });
    Copy->FMonitorInfo->SetDrivesColorFilter(true);
    // The copy's link password is this screen's: the rows went without the
    // secret store, which keeps the password last saved.
    Copy->FMonitorInfo->CommunicationParameter()->GprsParameterInfo()->SetPassword(
        FMonitorInfo->CommunicationParameter()->GprsParameterInfo()->Password());
    // Send state first, then files; both pair programs by position, which is only valid because
    // the copy was just loaded from this screen's rows.
    CopySendState(*Copy);
    SeparateCopiedFiles(*Copy);
    return Copy;
}

void TLedFactory::CopySendState(TLedFactory& ACopy) const
{
    // The settings list is copied whole, so the copy is independent of later edits here.
    ACopy.FSendTextSettings = FSendTextSettings;
    // Example: with 4 programs here and 3 in the copy, only the first 3 pairs are visited; regions
    // are bounded the same way.
    const int ProgramCount = std::min(FPrograms->Count(), ACopy.FPrograms->Count());
    for (int P = 0; P < ProgramCount; ++P) {
        const TRegionList& Regions = *FPrograms->Items(P)->Regions();
        const TRegionList& Copied = *ACopy.FPrograms->Items(P)->Regions();
        for (int R = 0; R < std::min(Regions.Count(), Copied.Count()); ++R) {
            const TRegionInfo& Region = *Regions.GetItem(R);
            TRegionInfo& Target = *Copied.GetItem(R);
            // A pair whose types differ is skipped, because the casts below rely on equal Type()
            // meaning the same class.
            if (Target.Type() != Region.Type())
                continue;
            Target.SetSkipOnSend(Region.SkipOnSend());
            if (const auto* Timer = dynamic_cast<const TTimerRegionInfo*>(&Region))
                static_cast<TTimerRegionInfo&>(Target).SetClock(Timer->Clock());
        }
    }
}

std::unique_ptr<TLedFactory> TLedFactory::MakeWorkingCopy(const TMonitorInfo* AParameters) const
{
    // No view owner and no notifier is set, so the copy makes no views and announces nothing.
    auto Copy = std::make_unique<TLedFactory>(nullptr);
    // The parameters in memory, before there are programs to hear of them:
    // the secrets of the links stay where they are. The copy is not shown:
    // its colours leave the shared filter as the window set it.
    const TMonitorInfo& Parameters = AParameters ? *AParameters : *FMonitorInfo;
    Copy->FMonitorInfo->SetDrivesColorFilter(false);
    // The two auto flags are set after Assign, so the copy ends with the source's values for both.
    Copy->FMonitorInfo->Assign(Parameters);
    Copy->FMonitorInfo->SetDotFrequencyAuto(Parameters.DotFrequencyAuto());
    Copy->FMonitorInfo->SetLineBlankingAuto(Parameters.LineBlankingAuto());
    // The same ID and index, so the copy's current program is the one the editor has.
    Copy->FID = FID;
    Copy->FCurrentProgramIndex = FCurrentProgramIndex;

    // The programs through a database of the copy's own, held in memory.
    TSqlConnection Connection;
    // A private database, so nothing of the project file is read or written.
    Connection.Open(QStringLiteral(":memory:"), true);
    Tdm Schema;
    // The tables are created and then upgraded, giving the schema that program saves and loads
    // expect.
    Schema.CreateTables(&Connection);
    Schema.UpgradeDatabase(&Connection);
    TProjectDatabase Db(Connection);
    // With no side files, saves here write no colour file and leave the secret store alone.
    Db.SetKeepsSideFiles(false);
    // A fixed ID is enough, since only this screen's programs live in this database.
    constexpr qint32 ScreenId = 1;
    {
        TSqlTransaction Transaction = Db.Transaction();
        const auto Ids = Db.CountIds();
        // Only programs are saved: the copy's parameters came by Assign, and LoadPrograms reads
        // only ProgramInfo rows.
        for (const TProgramInfo* Program : *FPrograms)
            Program->SaveToDatabase(Db, ScreenId, Db.GetNextId(QStringLiteral("ProgramInfo")));
        Transaction.Commit();
    }
    // Loads into the copy with its own parameters, so the programs take the size of AParameters
    // when one is given.
    Copy->LoadPrograms(Db, ScreenId);

    // What the rows do not carry: what a send takes of the screen, and the
    // colour runs, which live in files beside the project (with what is
    // known of a colour file that could not be loaded).
    CopySendState(*Copy);
    // Pairs by position with the same bounds and type check as CopySendState.
    const int ProgramCount = std::min(FPrograms->Count(), Copy->FPrograms->Count());
    for (int P = 0; P < ProgramCount; ++P) {
        const TRegionList& Regions = *FPrograms->Items(P)->Regions();
        const TRegionList& Copied = *Copy->FPrograms->Items(P)->Regions();
        for (int R = 0; R < std::min(Regions.Count(), Copied.Count()); ++R) {
            const TRegionInfo& Region = *Regions.GetItem(R);
            TRegionInfo& Target = *Copied.GetItem(R);
            if (Target.Type() != Region.Type())
                continue;
            if (const auto* Text = dynamic_cast<const TTextRegionInfo*>(&Region)) {
                static_cast<TTextRegionInfo&>(Target).CopyColorsFrom(*Text);
            } else if (const auto* Picture = dynamic_cast<const TPictureRegionInfo*>(&Region)) {
                // Picture items are paired by index up to the shorter list.
                const TRtfRegionList& Items = Picture->Items();
                const TRtfRegionList& Copies = static_cast<TPictureRegionInfo&>(Target).Items();
                for (int I = 0; I < std::min(Items.Count(), Copies.Count()); ++I)
                    Copies.GetItem(I)->CopyColorsFrom(*Items.GetItem(I));
            }
        }
    }
    return Copy;
}

void TLedFactory::SeparateCopiedFiles(TLedFactory& ACopy) const
{
    // Only programs present in both screens are paired; extra ones on either side are left as they
    // are.
    const int ProgramCount = std::min(FPrograms->Count(), ACopy.FPrograms->Count());
    for (int ProgramIndex = 0; ProgramIndex < ProgramCount; ++ProgramIndex)
        FPrograms->GetItem(ProgramIndex)->SeparateCopiedFiles(*ACopy.FPrograms->GetItem(ProgramIndex));
}

// Checks before a send --------------------------------------------------------------------

bool TLedFactory::ValidateRegions(QString& AMessage) const
{
    // A model that allows overlaps skips every check, and AMessage is left untouched.
    if (FMonitorInfo->GetCardModelInfo().OverlapAllowed)
        return true;
    for (const TProgramInfo* Program : *FPrograms) {
        const TRegionList& Regions = *Program->Regions();
        // Each unordered pair is tested once: 4 regions give 6 tests; the first overlap ends the
        // whole check.
        for (int I = 0; I < Regions.Count(); ++I) {
            const TLedRect First = Regions[I]->GetRect();
            for (int J = I + 1; J < Regions.Count(); ++J) {
                if (First.Overlaps(Regions[J]->GetRect())) {
                    AMessage = GLanguageHandler()->GetTextFmt(QStringLiteral("TMainForm"),
                                                              QStringLiteral("Messages.RegionOverlapping"),
                                                              QStringLiteral("操作失败，%s:含有重叠区域。"),
                                                              {Program->Name()});
                    return false;
                }
            }
        }
    }
    return true;
}

// Pasting -----------------------------------------------------------------------------------

TProgramInfo* TLedFactory::PasteProgram(TProjectDatabase& ADb, const TProgramInfo& ASource)
{
    // A copy with ID 0 counts as not saved; until release the copy is owned here, so a throw
    // leaves the programs unchanged.
    std::unique_ptr<TProgramInfo> Copy = ASource.Clone(ADb, FID);
    if (!Copy || Copy->ID() == 0)
        throw ELedException(
            GLanguageHandler()->GetMessage(QStringLiteral("Comm.SaveProjectFail"), QStringLiteral("保存工程失败！")));
    Copy->SetScreen(FMonitorInfo.get());
    // Every region is pointed at this screen's parameters, not the source screen's.
    for (TRegionInfo* Region : *Copy->Regions())
        Region->SetScreen(FMonitorInfo.get());
    Copy->SetSize(FMonitorInfo->Width(), FMonitorInfo->Height());
    for (TRegionInfo* Region : *Copy->Regions())
        Region->UpdateImageBounds();
    Copy->SetVisible(false);
    // The name is chosen before Add, among the names the list holds without the copy.
    Copy->SetName(FPrograms->CopyName(ASource.Name()));
    TProgramInfo* Program = Copy.release();
    FPrograms->Add(Program);
    return Program;
}

TRegionInfo* TLedFactory::PasteRegion(TProjectDatabase& ADb, TProgramInfo& ATarget, const TRegionInfo& ASource)
{
    std::unique_ptr<TRegionInfo> Copy = ASource.Clone(ADb);
    // No copy means nothing is added and ATarget keeps its regions.
    if (!Copy)
        return nullptr;
    // Named before Add, so CopyName does not see the copy itself.
    Copy->SetName(ATarget.Regions()->CopyName(ASource.BaseInfo()->Name()));
    Copy->SetScreen(FMonitorInfo.get());
    TRegionInfo* Region = Copy.release();
    ATarget.Regions()->Add(Region);
    return Region;
}

// Limits ------------------------------------------------------------------------------------

bool TLedFactory::IsProgramLimitExceeded(qint32 AAdd) const
{
    // In 64 bits: a count plus a large AAdd must not wrap.
    return qint64(FMonitorInfo->GetCardModelInfo().MaxProgramCount) < qint64(FPrograms->Count()) + AAdd;
}

bool TLedFactory::IsRegionLimitExceeded(const TProgramInfo* AProgram, qint32 AAdd) const
{
    // A null program counts as 0 regions. Example: with a maximum of 8 and 7 regions, AAdd 1 gives
    // 8 < 8, false; AAdd 2 gives true.
    const qint64 Count = AProgram ? AProgram->Regions()->Count() : 0;
    return qint64(FMonitorInfo->GetCardModelInfo().MaxRegionCount) < Count + AAdd;
}

bool TLedFactory::IsRegionTypeLimitExceeded(const TProgramInfo* AProgram, quint8 ARegionType, qint32 AAdd,
                                            qint32& AMaxCount) const
{
    // A copy of the model's limits; each call to GetCardModelInfo looks them up again.
    const TCardModelInfo Model = FMonitorInfo->GetCardModelInfo();
    qint32 MaxCount = 0;
    switch (TRegionType(ARegionType)) {
    case TRegionType::Text:
        MaxCount = Model.MaxTextRegionCount;
        break;
    case TRegionType::Picture:
        MaxCount = Model.MaxPictureRegionCount;
        break;
    case TRegionType::Clock:
        MaxCount = Model.MaxClockRegionCount;
        break;
    case TRegionType::Watch:
        MaxCount = Model.MaxWatchRegionCount;
        break;
    case TRegionType::FlashText:
        MaxCount = Model.MaxFlashTextRegionCount;
        break;
    case TRegionType::Timing:
        MaxCount = Model.MaxTimingRegionCount;
        break;
    case TRegionType::Temperature:
        MaxCount = Model.MaxTemperatureRegionCount;
        break;
    default:
        // The variable text region (and any unknown type) has no limit.
        return false;
    }
    // Written only for the limited kinds; the default branch returns before this line.
    AMaxCount = MaxCount;
    // Example: a text limit of 2, 2 text regions and AAdd 1 gives 2 < 3, true.
    const qint64 Count = AProgram ? CountRegionsOfType(*AProgram, ARegionType) : 0;
    return qint64(MaxCount) < Count + AAdd;
}

// The main window's text AKey (default ADefault) with AArgs.
static QString WindowText(const char* AKey, const char* ADefault, const QVariantList& AArgs)
{
    // The key is taken as Latin-1, and the default text as UTF-8 because it holds Chinese.
    return GLanguageHandler()->GetTextFmt(QStringLiteral("TMainForm"), QString::fromLatin1(AKey),
                                          QString::fromUtf8(ADefault), AArgs);
}

// The main window's text AKey (default ADefault) with the maximum AMax.
static QString LimitText(const char* AKey, const char* ADefault, qint32 AMax)
{
    return WindowText(AKey, ADefault, {AMax});
}

QString TLedFactory::ProgramLimitText(qint32 AAdd) const
{
    if (!IsProgramLimitExceeded(AAdd))
        return {};
    return LimitText("Messages.MaxProgramCountInfo", "最大支持%d个节目！", FMonitorInfo->GetCardModelInfo().MaxProgramCount);
}

QString TLedFactory::RegionLimitText(const TProgramInfo* AProgram, qint32 AAdd) const
{
    if (!IsRegionLimitExceeded(AProgram, AAdd))
        return {};
    return LimitText("Messages.MaxRegionCountInfo", "最大支持%d个区域！", FMonitorInfo->GetCardModelInfo().MaxRegionCount);
}

QString TLedFactory::RegionTypeLimitText(const TProgramInfo* AProgram, quint8 ARegionType, qint32 AAdd) const
{
    qint32 MaxCount = 0;
    if (!IsRegionTypeLimitExceeded(AProgram, ARegionType, AAdd, MaxCount))
        return {};
    return LimitText("Messages.MaxRegionDetailCountInfo", "该区域最大支持%d个！", MaxCount);
}

QString TLedFactory::CardModelLimitText() const
{
    const TCardModelInfo Model = FMonitorInfo->GetCardModelInfo();
    // Without a model name there is no limit to compare against, so nothing is reported.
    if (GetCardModelName(Model).isEmpty())
        return {};
    // The order sets priority: the size beyond the card, then the program count, then each
    // program's regions.
    QString Text = FMonitorInfo->SizeBeyondCardText();
    if (Text.isEmpty())
        Text = ProgramLimitText(0);
    if (!Text.isEmpty())
        return Text;
    const auto Within = [](const QString& AOwner, const QString& ALimit) {
        return WindowText("Messages.CardLimitOf", "%s：%s", {AOwner, ALimit});
    };
    for (const TProgramInfo* Program : *FPrograms) {
        Text = RegionLimitText(Program, 0);
        if (!Text.isEmpty())
            return Within(Program->Name(), Text);
        // The regions of each kind counted in order: the first one beyond its
        // kind's limit is named.
        std::array<qint32, 8> Counted{};
        for (const TRegionInfo* Region : *Program->Regions()) {
            const auto Type = quint8(Region->Type());
            qint32 MaxCount = 0;
            // Counting only happens for kinds over their limit. Example: a limit of 2 on three
            // text regions counts 1, 2, 3, and the third region is the one named.
            if (Type >= Counted.size() || !IsRegionTypeLimitExceeded(Program, Type, 0, MaxCount) ||
                ++Counted[Type] <= MaxCount)
                continue;
            // A region without base info is named with an empty string.
            const QString Name = Region->BaseInfo() ? Region->BaseInfo()->Name() : QString();
            return Within(WindowText("Messages.CardLimitRegion", "%s / %s", {Program->Name(), Name}),
                          RegionTypeLimitText(Program, Type, 0));
        }
        // Checked after that program's region limits, so a region limit in the same program is
        // reported first.
        if (Program->EnabledDynamicBackground() && !Model.CanAddDynamicBackground)
            return Within(Program->Name(), WindowText("Messages.DynamicBackgroundNotSupported",
                                                      "控制卡 %s 不支持动态背景！", {GetCardModelName(Model)}));
    }
    return {};
}
