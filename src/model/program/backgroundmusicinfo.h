// One background music item of a region background: the file to play and a
// copy of its bytes that travels along when the background is copied.
// Not stored in the project.
#pragma once

#include <QByteArray>
#include <QString>

class TBackgroundMusicInfo
{
public:
    TBackgroundMusicInfo() = default;
    TBackgroundMusicInfo(const QString& AFileName, const QByteArray& AContent)
        : FileName(AFileName), Content(AContent)
    {
    }

    // The music file (the player plays this).
    QString FileName;
    // The file's bytes as handed to AddMusic; only copied along.
    QByteArray Content;
};
