// Reads the card list a colony server replies with: records separated by
// ";", each of comma-separated items of a letter and a value.
#pragma once

#include <QString>
#include <QStringList>

class TGprsColonyCardGroupsInfo;

class TColonyCardListParser
{
public:
    TColonyCardListParser() = delete;

    // Replaces Cards' terminals by those of Reply. Letters: A
    // IsTimingSwitchScreen, B BrightValue, C CommunicationType, H Height,
    // M Model, S Id (its first 14 characters), T ScanSetIndex, U Capacity,
    // W Width; other letters are ignored. A record without items is skipped,
    // one whose Id is taken already is dropped. A record with a number that
    // is not one, or without an Id, is refused whole and its text added to
    // Refused (when given). Returns the number of terminals read.
    static int Fill(const QString& Reply, TGprsColonyCardGroupsInfo& Cards, QStringList* Refused = nullptr);

    static constexpr int KMaxIdLength = 14;
};
