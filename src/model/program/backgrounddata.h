// The background of a region, painted under its content: nothing (black), a
// picture file fitted into the area, or an LED colour (plain, random or a
// fill pattern). It also carries a list of background music files that is
// copied with it but neither stored nor played here.
//
// Threads: the user-interface thread changes it; Draw and GetLedColor may run
// at the same time on a preview drawing thread. Every field is guarded by one
// mutex and the colour caches hand out copies (QImage copies share pixels),
// so no cache is freed under a drawing thread. The music list and the change
// announcements belong to the user-interface thread.
#pragma once

#include "common/buffers/autofreelist.h"
#include "common/colour/ledcolor.h"
#include "common/colour/signledcolor.h"
#include "model/program/backgroundmusicinfo.h"
#include "model/project/projectnotifier.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <mutex>

class QPainter;

class TBackgroundData
{
public:
    // BackgroundMode values.
    static constexpr quint8 ModeNone = 0;     // black
    static constexpr quint8 ModePicture = 1;  // picture file
    static constexpr quint8 ModeLedColor = 2; // LED colour
    // BackgroundImageStyle values: how a picture is fitted into the area.
    static constexpr quint8 StyleCenter = 0;
    static constexpr quint8 StyleStretch = 1;
    static constexpr quint8 StyleFit = 2; // stretched keeping proportions, centred
    static constexpr quint8 StyleTile = 3;

    // Mode 1, empty stream and file name, style 3 (tile), colour
    // GetScreenBackColor (black), no music, volume 100.
    TBackgroundData();
    ~TBackgroundData();
    TBackgroundData(const TBackgroundData&) = delete;
    TBackgroundData& operator=(const TBackgroundData&) = delete;

    // Fields -----------------------------------------------------------------
    // 0 none, 1 picture file, 2 LED colour; other values paint nothing.
    quint8 BackgroundMode() const;
    // Mode 2: the fill pattern as Windows bitmap file bytes; empty for a plain
    // or random colour.
    QByteArray BackgroundImage() const;
    // Mode 1: the picture file's path (relative paths are taken from the
    // project folder). Mode 2: the random flag, "1" random, "0" not.
    QString BackgroundImageFileName() const;
    // How a mode-1 picture fits the area (Style* above).
    quint8 BackgroundImageStyle() const;
    // Mode 2: the LED colour's colour; mode 1: the fill under the picture.
    TColor BackgroundColor() const;
    // The picture of mode 1 when its file is missing, looked up in the
    // configuration folder: "scbg.png".
    QString DefaultImageFileName() const { return FDefaultImageFileName; }

    // Store one field without any event (loading and the option frames).
    void SetBackgroundMode(quint8 AValue);
    void SetBackgroundImage(const QByteArray& AValue);
    void SetBackgroundImageFileName(const QString& AValue);
    void SetBackgroundImageStyle(quint8 AValue);
    void SetBackgroundColor(TColor AValue);

    // Where Assign announces Background (the owning region's target).
    const TChangeTarget& ChangeTarget() const { return FChangeTarget; }
    void SetChangeTarget(const TChangeTarget& ATarget) { FChangeTarget = ATarget; }

    // Music --------------------------------------------------------------------
    const TAutoFreeList<TBackgroundMusicInfo>& Musics() const { return FMusics; }
    // The item of Musics being played.
    int MusicIndex() const { return FMusicIndex; }
    int MusicVolume() const { return FMusicVolume; }
    // Appends an item with a copy of AContent.
    void AddMusic(const QString& AFileName, const QByteArray& AContent);
    // Empties Musics, then appends a copy of every item of AList (none when null).
    void AssignMusics(const TAutoFreeList<TBackgroundMusicInfo>* AList);
    // Stores the volume; no event.
    void SetBackgroundMusicVolume(int AValue);
    // A track has finished: steps MusicIndex to the next item, back to 0
    // after the last (and 0 when the list is empty). Nothing is played here.
    void MusicFinished();

    // Copying -------------------------------------------------------------------
    // Nothing when ASource is null (or this object). Otherwise copies mode,
    // file name (also one whose picture is missing now: it shows once the
    // picture is back, and a save keeps it), pattern bytes and style; in mode 2 also the LED colour (SetLedColor of
    // ASource's GetLedColor, which copies BackgroundColor); in the other modes
    // BackgroundColor keeps its value. Then the music list and volume, and
    // Background is announced.
    void Assign(const TBackgroundData* ASource);

    // LED colour ------------------------------------------------------------------
    // Mode 2: the LED colour as stored: BackgroundColor, the random flag (the
    // file name is one digit 1..9) and, when not random, the fill pattern
    // decoded from BackgroundImage (a pattern that does not decode or has
    // width 0 is dropped: plain colour). Other modes: colour 0, no pattern,
    // not random. The result is the caller's own copy.
    TSignLedColor GetLedColor() const;
    // Mode 2 with AColor's colour, random flag ("1"/"0") and pattern (saved
    // as Windows bitmap bytes; none empties BackgroundImage). The next Draw of
    // a random colour draws a new one. No event.
    void SetLedColor(const TSignLedColor& AColor);

    // Drawing -----------------------------------------------------------------------
    // Paints the background into ARect of ACanvas for a screen of colour mode
    // AColorMode (0..2; 3 is read as 2) and grey code AColorGrayed:
    // - mode 0: ARect filled with the screen background colour (black);
    // - mode 1: filled with BackgroundColor, then the picture file (else the
    //   configuration folder's DefaultImageFileName; when neither exists the
    //   fill stays) drawn with BackgroundImageStyle; a picture that cannot be
    //   read leaves the fill;
    // - mode 2: a plain colour fills ARect; a random colour is drawn once from
    //   the screen's palette and kept until SetLedColor; a pattern is tiled,
    //   or stretched on a full-colour screen with 256 grey levels.
    // Any other mode draws nothing. Safe on a drawing thread (see above).
    void Draw(QPainter& ACanvas, const QRect& ARect, quint8 AColorMode, quint8 AColorGrayed) const;

    // Draws APicture into ARect of ACanvas in AStyle (Style* above; any other
    // style draws nothing). Transparent parts of the picture show black.
    // Scaling keeps dots sharp (nearest neighbour); integer divisions round
    // towards zero:
    // - centre: per axis, the middle part of a larger picture, or the whole
    //   picture centred in a larger area;
    // - stretch: over the whole area;
    // - fit: scaled by the smaller of the two ratios, truncated, centred;
    // - tile: copies from the top-left corner onwards, cut at the area's
    //   right and bottom edges.
    static void DrawImage(const QImage& APicture, QPainter& ACanvas, int AStyle, const QRect& ARect);

private:
    // Rebuilds the decoded-colour cache from the fields; FLock held.
    void RebuildLedColorCache() const;

    mutable std::mutex FLock;
    quint8 FBackgroundMode = ModePicture;
    QByteArray FBackgroundImage;
    // Counts changes of FBackgroundImage, so the cache decodes a pattern only
    // when the bytes changed.
    quint64 FImageVersion = 0;
    QString FBackgroundImageFileName;
    quint8 FBackgroundImageStyle = StyleTile;
    TColor FBackgroundColor;
    const QString FDefaultImageFileName;

    TAutoFreeList<TBackgroundMusicInfo> FMusics;
    int FMusicIndex = 0;
    int FMusicVolume = 100;
    TChangeTarget FChangeTarget;

    // The mode-2 colour as last decoded, and the version of the bytes its
    // pattern came from.
    mutable TSignLedColor FLedColorCache;
    mutable quint64 FCachedImageVersion = 0;
    mutable QImage FCachedPattern;
    mutable bool FPatternCached = false;
    // The random colour drawn for a random background; valid while
    // FRandomColorDrawn.
    mutable TSignLedColor FRandomColorCache;
    mutable bool FRandomColorDrawn = false;
};
