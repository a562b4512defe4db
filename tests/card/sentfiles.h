// The content files a card of the tests' own was sent, put together again
// from their packets.
#pragma once

#include "card/protocol/protocolhelper.h"
#include "cardframes.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <map>
#include <vector>

// The content files (code 4) of ARequests from index AFrom on, whole, by
// name; a packet sent again counts once.
inline std::map<QString, QByteArray> SentContentFiles(const std::vector<CardFrames::TRequest>& ARequests,
                                                      size_t AFrom = 0)
{
    std::map<QString, std::map<quint32, QByteArray>> Packets;
    for (size_t I = AFrom; I < ARequests.size(); ++I) {
        const CardFrames::TRequest& Request = ARequests[I];
        if (Request.Code != 4 || Request.Body.size() < ProtocolHelper::PacketHeaderLength)
            continue;
        const QString Name = QString::fromLatin1(Request.Body.left(ProtocolHelper::FileNameLength).constData());
        const quint32 Offset = qFromLittleEndian<quint32>(Request.Body.constData() + ProtocolHelper::FileNameLength);
        Packets[Name][Offset] = Request.Body.mid(ProtocolHelper::PacketHeaderLength);
    }
    std::map<QString, QByteArray> Files;
    for (const auto& [Name, Parts] : Packets)
        for (const auto& [Offset, Data] : Parts)
            Files[Name] += Data;
    return Files;
}
