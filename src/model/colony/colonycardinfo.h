// One terminal of the GPRS colony: an LED screen's card reached through the
// colony's GPRS server by its module id, or directly by network address.
// Holds the screen values the colony shows and sends with.
#pragma once

#include "common/config/scansetinfo.h"
#include "model/screen/gprsparameterinfo.h"
#include "model/screen/networkparameterinfo.h"

#include <QString>
#include <memory>

class TColonyCardInfo
{
public:
    // Every value at its default; GprsParameter created with its defaults,
    // NetworkParameter null.
    TColonyCardInfo();
    TColonyCardInfo(const TColonyCardInfo&) = delete;
    TColonyCardInfo& operator=(const TColonyCardInfo&) = delete;

    // Applies the card's status reply: comma-separated items of a tag
    // character and a value. "A" IsTimingSwitchScreen, "B" BrightValue,
    // "D" Capacity, "H" Height, "W" Width, "t" ScanSetIndex (integers) and
    // "P" Model (text); other tags and items shorter than two characters are
    // skipped, a later item wins. Throws EConvertError at the first integer
    // item that is not a number; the items before it stay applied.
    void ParseStatusText(const QString& Text);

    // The GPRS module id, or the network address when IsIp; the card index's key.
    QString Id;
    QString CardName;
    qint32 Port = 0;
    bool IsIp = false;
    // -1 never grouped; 0 the all-screens group.
    qint32 GroupId = -1;
    // The name of the project screen the terminal shows.
    QString Name;
    QString Model;
    qint32 Width = 0;
    qint32 Height = 0;
    // The board type: its place in the scan-setting list when last seen,
    // and beside it the board type itself (its name, and its folder for a
    // scan-file pair; TScanSetInfo::IndexIn finds it where the list holds
    // it now). ScanSet is empty for a terminal known by its place alone (an
    // older group file, a built-in entry, a card list of a colony server).
    // A status reply's index is the card's own number, not a place in this
    // program's list: it replaces the place only of a terminal known by its
    // place alone (see the colony window).
    qint32 ScanSetIndex = 0;
    TScanSetInfo ScanSet;
    qint32 CommunicationType = 0;
    qint32 BrightValue = 0;
    qint32 IsTimingSwitchScreen = 0;
    qint32 Capacity = 0;
    bool Selected = false;
    // Owned; never null.
    std::unique_ptr<TGprsParameterInfo> GprsParameter;
    // Owned; the network link of an IP terminal, made when first needed.
    std::unique_ptr<TNetWorkParameterInfo> NetworkParameter;
};
