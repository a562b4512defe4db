// Shows a program's dynamic background on the program's background view
// while the program previews: the background effect describes its moving
// elements once, and a timer shows one frame of them after another, played
// as the card plays them (DynamicElementPlayer). Any background effect the
// effects manager can make previews this way.
//
// Runs on the user-interface thread: the effect is made when the preview
// starts and the frames are drawn by the timer, from the player's own copy
// of the description.
#pragma once

#include "common/graphics/ledrect.h"
#include "effects/backgrounds/backgroundsnapshot.h"
#include "effects/player/dynamicelementplayer.h"

#include <QObject>
#include <QTimer>
#include <memory>

class IRegionView;

class TDynamicBackgroundPreview : public QObject
{
    Q_OBJECT

public:
    // Frames go to AView (not owned; it must outlive this object).
    explicit TDynamicBackgroundPreview(IRegionView& AView);
    ~TDynamicBackgroundPreview() override;

    // Makes the effect of AProgram for an area of the view's content size and
    // shows its first frame, then one frame every Speed × 10 milliseconds.
    // Returns false, with a line in the log naming AName, when the effect
    // has no class, raises an error or leaves nothing to show; then nothing
    // plays. A running preview is stopped first.
    bool Start(const TBackgroundSnapshot& AProgram, const QString& AName);
    void Stop();
    bool IsRunning() const { return FTimer.isActive(); }
    // The frame shown last (from 0); the player of the running preview.
    int FrameIndex() const { return FFrame; }
    const DynamicElementPlayer* Player() const { return FPlayer.get(); }

private:
    void ShowNextFrame();

    IRegionView& FView;
    QTimer FTimer;
    std::unique_ptr<DynamicElementPlayer> FPlayer;
    int FFrame = 0;
};
