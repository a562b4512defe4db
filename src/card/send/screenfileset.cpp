/*
 * Builds the card files of one screen in two passes. BuildParameterFiles turns the screen's
 * parameters into the screen-parameter, scan-extension and display-control bytes. BuildContent
 * renders the programs through an RCFBinaryFile container into named content buffers. The settings
 * both passes read are taken up front by SettingsForCard or SettingsForUsbDisk; the two share
 * CommonSettings and differ in the target flag and, for a card, the word order from the card-model
 * table. Build runs the parameter pass before the content pass on one fresh set.
 */
#include "card/send/screenfileset.h"

#include "card/files/dcfbinaryfile.h"
#include "card/files/rcfbinaryfile.h"
#include "card/files/scfbinaryfile.h"
#include "card/files/sefbinaryfile.h"
#include "common/config/scanfilepair.h"
#include "common/config/systemconfighandler.h"
#include "common/core/ledexception.h"
#include "model/colony/colonyconfigfiles.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"

#include <exception>

namespace {

// Fills in what both targets share, all read from the screen's own TMonitorInfo; the caller then
// sets the target-specific options on the result.
TScreenFileSet::TBuildSettings CommonSettings(const TLedFactory& Screen)
{
    const TMonitorInfo& Monitor = *Screen.MonitorInfo();
    TScreenFileSet::TBuildSettings Settings;
    Settings.ColonyFlag = TScreenFileSet::ColonyFlag(Monitor);
    Settings.SefPath = TScreenFileSet::ScanExtensionPath(Monitor);
    Settings.ScanSetRefusal = TScreenFileSet::ScanSetRefusal(Monitor);
    // The screen's own colours, whichever screen the window shows or a
    // send before set the shared filter to.
    Settings.Options.ColorFilter = Monitor.ColorFilterSettings();
    return Settings;
}

} // namespace

// Gives 1 when the group configuration lists the screen's name as a card name, else 0; the value
// goes straight into SCFBinaryFile.
quint8 TScreenFileSet::ColonyFlag(const TMonitorInfo& Screen)
{
    return GColonyConfigFiles()->IsColonyCardName(Screen.Name()) ? 1 : 0;
}

QString TScreenFileSet::ScanExtensionPath(const TMonitorInfo& Screen)
{
    // The screen's own pair, as the screen-parameter file reads it: the
    // entry at its index may be another pair once the list was read again.
    const TScanSetInfo& Entry = Screen.ScanSet();
    // A negative index means the screen has no scan set, and a scan set that is not a scan file
    // has no .SEF, so either case gives an empty path and BuildParameterFiles leaves Sef empty.
    if (Screen.ScanSetIndex() < 0 || !Entry.IsScanFile())
        return {};
    // The catalogue takes up a pair only with its .SEF: one that cannot be
    // read now fails the build, naming it, instead of leaving it out.
    return TScanFilePair::FindFile(Entry.Folder, Entry.Name + QStringLiteral(".SEF"));
}

QString TScreenFileSet::ScanSetRefusal(const TMonitorInfo& Screen)
{
    // Without a system configuration there is no board-type list to check against, so nothing is
    // refused.
    if (!GSystemConfigHandler())
        return {};
    return Screen.ScanSetRefusal();
}

QString TScreenFileSet::CheckFitsCard(const TLedFactory& AScreen)
{
    const QString Limit = AScreen.CardModelLimitText();
    // The card-model limits are checked first and take precedence: when they fail, the region
    // values are never checked.
    if (!Limit.isEmpty())
        return Limit;
    try {
        RCFBinaryFile::CheckValuesFit(AScreen, AScreen.MonitorInfo()->ColorFilterSettings());
    } catch (const std::exception& Error) {
        return QString::fromUtf8(Error.what());
    }
    return {};
}

TScreenFileSet::TBuildSettings TScreenFileSet::SettingsForCard(const TLedFactory& Screen)
{
    TBuildSettings Settings = CommonSettings(Screen);
    const TCardModelInfo Record =
        GCardModelInfoHandler()->GetCardModelInfo(Screen.MonitorInfo()->ControlCardInfo()->Model(), 1, 0);
    Settings.Options.ForUsbDisk = false;
    // Any nonzero WordOrder in the model's record selects big-endian dot words; zero selects
    // little-endian.
    Settings.Options.BigEndianWords = Record.WordOrder != 0;
    return Settings;
}

TScreenFileSet::TBuildSettings TScreenFileSet::SettingsForUsbDisk(const TLedFactory& Screen)
{
    TBuildSettings Settings = CommonSettings(Screen);
    // No word order is chosen here, because a USB-disk build writes the container in both orders.
    Settings.Options.ForUsbDisk = true;
    return Settings;
}

void TScreenFileSet::BuildParameterFiles(TMonitorInfo& AScreen, const TBuildSettings& ASettings)
{
    // The refusal is checked before anything is built, so a refused screen leaves no partly built
    // set.
    if (!ASettings.ScanSetRefusal.isEmpty())
        throw ELedException(ASettings.ScanSetRefusal);
    TMonitorInfo* Monitor = &AScreen;
    SCFBinaryFile ScfFile(Monitor, ASettings.ColonyFlag);
    Scf = ScfFile.BuildBytes();
    // Sef is cleared first so that a set built again without a scan extension path does not keep
    // an earlier Sef.
    Sef.clear();
    if (!ASettings.SefPath.isEmpty()) {
        SEFBinaryFile SefFile(Monitor, ASettings.SefPath);
        Sef = SefFile.BuildBytes();
    }
    DCFBinaryFile DcfFile(Monitor);
    Dcf = DcfFile.BuildBytes();
}

void TScreenFileSet::BuildContent(const TLedFactory& AScreen, const TBuildSettings& ASettings,
                                  const TBuildWatch* AWatch)
{
    RCFBinaryFile Container(&AScreen, ASettings.Options, AWatch);
    const QStringList& Names = Container.FileNames();
    const QByteArrayList& Buffers = Container.Buffers();
    Content.clear();
    // Names and buffers are paired by index up to the shorter list, so a surplus entry in either
    // list is dropped.
    for (int I = 0; I < Names.size() && I < Buffers.size(); ++I)
        Content.push_back({Names[I], Buffers[I]});
    ContentSize = Container.GetContentSize();
    LeftOut = Container.LeftOut();
    Rcf.clear();
    Rcx.clear();
    // Only a USB-disk build writes container bytes. The same container is written twice, with the
    // second variant off for Rcf and on for Rcx, so the flag must be set before each BuildBytes.
    if (ASettings.Options.ForUsbDisk) {
        Container.SetWriteSecondVariant(false);
        Rcf = Container.BuildBytes();
        Container.SetWriteSecondVariant(true);
        Rcx = Container.BuildBytes();
    }
}

TScreenFileSet TScreenFileSet::Build(const TLedFactory& Screen, const TBuildSettings& ASettings,
                                     const TBuildWatch* AWatch)
{
    TScreenFileSet Files;
    // The parameter files go first, so a ScanSetRefusal throws before any content is rendered.
    Files.BuildParameterFiles(*Screen.MonitorInfo(), ASettings);
    Files.BuildContent(Screen, ASettings, AWatch);
    return Files;
}

TScreenFileSet TScreenFileSet::ForCard(const TLedFactory& Screen)
{
    return Build(Screen, SettingsForCard(Screen));
}

TScreenFileSet TScreenFileSet::ForUsbDisk(const TLedFactory& Screen)
{
    return Build(Screen, SettingsForUsbDisk(Screen));
}
