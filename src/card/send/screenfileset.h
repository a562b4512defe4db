// The card files of one screen, handed whole to the worker that carries
// them to a card or writes them to a disk. They are built by that worker
// from a working copy of the screen (TLedFactory::MakeWorkingCopy) with the
// settings the user-interface thread took when the send or export started
// (TBuildSettings), so the build reads nothing the editor owns. They depend
// on that screen alone: its pictures are filtered with its own colour
// settings, never with the shared filter another screen left.
#pragma once

#include "card/files/binaryfilebuildoptions.h"
#include "card/protocol/protocolmanager.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class TLedFactory;
class TMonitorInfo;

struct TScreenFileSet
{
    QByteArray Scf;             // "ALL.SCF"
    QByteArray Sef;             // "ALL.SEF"; empty when the screen has none
    QByteArray Dcf;             // "ALL.DCF"
    // The content files in the container's order with their card names, and
    // their total size in bytes (what the card must have room for).
    std::vector<TCardFileData> Content;
    qint64 ContentSize = 0;
    // For a USB disk: the content container with big-endian and with
    // little-endian dot words; empty for a card.
    QByteArray Rcf;
    QByteArray Rcx;
    // The regions that were to be sent but gave no area file, and the
    // content that could not be read (RCFBinaryFile::LeftOut).
    QStringList LeftOut;

    bool HasSef() const { return !Sef.isEmpty(); }

    // What a build takes of the program's shared settings (the card-model
    // table, the GPRS group file, the scan sets) and the screen's colour
    // filter (TMonitorInfo::ColorFilterSettings), read on the
    // user-interface thread when the send or the export starts.
    struct TBuildSettings
    {
        // The group-card flag of the screen-parameter file (ColonyFlag).
        quint8 ColonyFlag = 0;
        // The scan extension file to build "ALL.SEF" from; empty for none.
        QString SefPath;
        // Why the screen's board type cannot go out (ScanSetRefusal); the
        // build refuses it. Empty when it can.
        QString ScanSetRefusal;
        // The content's word order, target and colour filter.
        TBinaryFileBuildOptions Options;
    };
    // For a card: dot words in the card model's word order.
    static TBuildSettings SettingsForCard(const TLedFactory& Screen);
    // For a USB disk: the container in both word orders.
    static TBuildSettings SettingsForUsbDisk(const TLedFactory& Screen);

    // The group-card flag of the screen-parameter file: 1 when the screen's
    // name is the screen name of a terminal of the GPRS group file, else 0.
    static quint8 ColonyFlag(const TMonitorInfo& Screen);

    // The scan extension file of the screen's scan setting: the path of the
    // ".SEF" of its own scan-file pair (its copy of the entry, wherever the
    // list holds it now) when the screen uses one (whether or not the file
    // can still be read: the build refuses one that cannot), else empty.
    static QString ScanExtensionPath(const TMonitorInfo& Screen);
    // Why Screen's board type cannot go out, checked on the user-interface
    // thread against the list of board types as it is
    // (TMonitorInfo::ScanSetRefusal): a board type the list no longer holds,
    // named with its file, or a place beyond the list. Empty when the list
    // holds the board type (or is empty and the screen names no pair), and
    // without a configuration. The send and the export call it after the board types were
    // listed again, so that they fail rather than go out on another board
    // type; every build refuses it too.
    static QString ScanSetRefusal(const TMonitorInfo& Screen);

    // What of AScreen its card cannot hold, checked on the user-interface
    // thread before a send asks the card anything and before an export
    // starts: the limits of its card model (TLedFactory::CardModelLimitText),
    // then values of its regions and variable-text font too large for their
    // card fields (RCFBinaryFile::CheckValuesFit, with the screen's own
    // colour filter). The reason, naming what cannot be held; empty when it
    // all fits.
    static QString CheckFitsCard(const TLedFactory& AScreen);

    // Builds Scf, Sef (when ASettings names a scan extension file) and Dcf
    // of AScreen. Raises ELedException (or a buffer exception) when a file
    // cannot be built, or with ASettings' ScanSetRefusal before anything is
    // built; the message names the cause.
    void BuildParameterFiles(TMonitorInfo& AScreen, const TBuildSettings& ASettings);
    // Renders AScreen's programs into Content, ContentSize and LeftOut, and
    // for a USB disk into Rcf and Rcx. Raises as BuildParameterFiles, and
    // EBuildCancelled when AWatch (may be null) stops it.
    void BuildContent(const TLedFactory& AScreen, const TBuildSettings& ASettings, const TBuildWatch* AWatch = nullptr);

    // Every file with ASettings, on the calling thread. Raises as the two
    // builds.
    static TScreenFileSet Build(const TLedFactory& Screen, const TBuildSettings& ASettings,
                                const TBuildWatch* AWatch = nullptr);
    // Build with the settings of a card, or of a USB disk, taken now.
    static TScreenFileSet ForCard(const TLedFactory& Screen);
    static TScreenFileSet ForUsbDisk(const TLedFactory& Screen);
};
