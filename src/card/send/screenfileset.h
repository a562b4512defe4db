// The card files of one screen, built on the user-interface thread (the
// model is read there only) and then handed whole to a worker that carries
// them to a card or writes them to a disk. The worker owns its copy; nothing
// of the screen is read after the build.
#pragma once

#include "card/protocol/protocolmanager.h"

#include <QByteArray>
#include <QString>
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

    bool HasSef() const { return !Sef.isEmpty(); }

    // The group-card flag of the screen-parameter file: 1 when the screen's
    // name is the screen name of a terminal of the GPRS group file, else 0.
    static quint8 ColonyFlag(const TMonitorInfo& Screen);

    // The scan extension file of the screen's scan setting: the path of the
    // ".SEF" of its scan-file pair when the screen uses one and that file
    // exists, else empty.
    static QString ScanExtensionPath(const TMonitorInfo& Screen);

    // The files a card takes: dot words in the card model's word order.
    // Raises ELedException (or a buffer exception) when a file cannot be
    // built; the message names the cause.
    static TScreenFileSet ForCard(const TLedFactory& Screen);
    // The files of a USB disk: the parameter files and the container in both
    // word orders. Raises as ForCard.
    static TScreenFileSet ForUsbDisk(const TLedFactory& Screen);
};
