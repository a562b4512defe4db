#include "card/send/screenfileset.h"

#include "card/files/dcfbinaryfile.h"
#include "card/files/rcfbinaryfile.h"
#include "card/files/scfbinaryfile.h"
#include "card/files/sefbinaryfile.h"
#include "common/config/systemconfighandler.h"
#include "model/colony/colonyconfigfiles.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"

#include <QFileInfo>

namespace {

void BuildParameterFiles(const TLedFactory& Screen, TScreenFileSet& Files)
{
    TMonitorInfo* Monitor = Screen.MonitorInfo();
    SCFBinaryFile Scf(Monitor, TScreenFileSet::ColonyFlag(*Monitor));
    Files.Scf = Scf.BuildBytes();
    const QString SefPath = TScreenFileSet::ScanExtensionPath(*Monitor);
    if (!SefPath.isEmpty()) {
        SEFBinaryFile Sef(Monitor, SefPath);
        Files.Sef = Sef.BuildBytes();
    }
    DCFBinaryFile Dcf(Monitor);
    Files.Dcf = Dcf.BuildBytes();
}

void TakeContent(const RCFBinaryFile& Rcf, TScreenFileSet& Files)
{
    const QStringList& Names = Rcf.FileNames();
    const QByteArrayList& Buffers = Rcf.Buffers();
    for (int I = 0; I < Names.size() && I < Buffers.size(); ++I)
        Files.Content.push_back({Names[I], Buffers[I]});
    Files.ContentSize = Rcf.GetContentSize();
}

} // namespace

quint8 TScreenFileSet::ColonyFlag(const TMonitorInfo& Screen)
{
    return GColonyConfigFiles()->IsColonyCardName(Screen.Name()) ? 1 : 0;
}

QString TScreenFileSet::ScanExtensionPath(const TMonitorInfo& Screen)
{
    const int Index = Screen.ScanSetIndex();
    if (Index < 0 || !Screen.ScanSet().IsScanFile())
        return {};
    const TSystemConfigHandler* Config = GSystemConfigHandler();
    if (!Config || Index >= Config->ScanSets().GetScanSetCount())
        return {};
    const TScanSetInfo Entry = Config->ScanSets().GetScanSetInfo(Index);
    const QString Path = Entry.Folder + Entry.Name + QStringLiteral(".SEF");
    return QFileInfo::exists(Path) ? Path : QString();
}

TScreenFileSet TScreenFileSet::ForCard(const TLedFactory& Screen)
{
    TScreenFileSet Files;
    BuildParameterFiles(Screen, Files);
    const TMonitorInfo& Monitor = *Screen.MonitorInfo();
    const TCardModelInfo Record =
        GCardModelInfoHandler()->GetCardModelInfo(Monitor.ControlCardInfo()->Model(), 1, 0);
    TBinaryFileBuildOptions Options;
    Options.ForUsbDisk = false;
    Options.BigEndianWords = Record.WordOrder != 0;
    const RCFBinaryFile Rcf(&Screen, Options);
    TakeContent(Rcf, Files);
    return Files;
}

TScreenFileSet TScreenFileSet::ForUsbDisk(const TLedFactory& Screen)
{
    TScreenFileSet Files;
    BuildParameterFiles(Screen, Files);
    TBinaryFileBuildOptions Options;
    Options.ForUsbDisk = true;
    RCFBinaryFile Rcf(&Screen, Options);
    TakeContent(Rcf, Files);
    Rcf.SetWriteSecondVariant(false);
    Files.Rcf = Rcf.BuildBytes();
    Rcf.SetWriteSecondVariant(true);
    Files.Rcx = Rcf.BuildBytes();
    return Files;
}
