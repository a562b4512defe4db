// The common base of the region kinds that show the time: the digital clock
// (TClockRegionInfo), the dial (TWatchRegionInfo) and the timing region
// (TTimingRegionInfo). It adds to the region a font, an optional fixed text,
// four shifts of the dial's fixed text and a time offset, and it gives the
// kinds their shared drawing steps (repaint, snapshot, preview frames) and the
// common part of their database rows. Never created by itself.
//
// "Now": every kind reads the current local date and time through the
// region's clock function (Now), which tests replace to check the texts for a
// fixed date and time. Set it before drawing or previewing, not meanwhile.
//
// Threads: the setters, Repaint and the statements run on the user-interface
// thread. The preview's frame thread (NextPreviewFrame) draws from the
// preview snapshot (TTimerPreviewSnapshot) of kinds that give a preview
// drawer: made on the user-interface thread when the preview starts and made
// anew (never changed) at every repaint while it runs, so the frame thread
// reads no field of the region. Every kind gives a drawer; without one a
// kind would be drawn from its fields (MakeSnapshot).
#pragma once

#include "common/text/font.h"
#include "common/text/optionaltext.h"
#include "model/regionkinds/timerpreviewsnapshot.h"
#include "model/regions/regioninfo.h"
#include "model/storage/sqlstatement.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class TProjectDatabase;
template <class T>
class TTableRows;

class TTimerRegionInfo : public TRegionInfo
{
public:
    using TRegionInfo::UpdateFromEditor;
    // Gives the current local date and time.
    using TClockFunction = std::function<QDateTime()>;

    ~TTimerRegionInfo() override;

    // Fields ----------------------------------------------------------------------
    // False while the kind is being constructed: text building and drawing do
    // nothing until the kind's constructor has set it.
    bool Constructed() const { return FConstructed; }
    // The font of the clock lines, of the timing text and of the dial's fixed
    // text; default: the language's default font name and size, colour 255.
    const TFont& Font() const { return FFont; }
    // The fixed text and whether it is shown.
    const QString& Text() const { return FText.Get(); }
    bool EnabledText() const { return FEnabledText; }
    // Shifts of the dial's fixed text in dots: it moves right by TextRight -
    // TextLeft and down by TextBottom - TextTop from its centred place.
    qint32 TextLeft() const { return FTextLeft; }
    qint32 TextTop() const { return FTextTop; }
    qint32 TextRight() const { return FTextRight; }
    qint32 TextBottom() const { return FTextBottom; }
    // The time offset: sign (true = ahead) and size. The seconds go to the
    // card only; there is no setter for them (they come from a loaded row).
    bool TimeDeltSign() const { return FTimeDeltSign; }
    qint32 TimeDeltHours() const { return FTimeDeltHours; }
    qint32 TimeDeltMinutes() const { return FTimeDeltMinutes; }
    qint32 TimeDeltSeconds() const { return FTimeDeltSeconds; }
    // The offset in seconds as stored (column TimeDelt): hours × 3600 +
    // minutes × 60 + seconds, negative when behind.
    qint32 TimeDelt() const;

    // Setters: nothing when the value is unchanged, else store, fire a change event
    // and Repaint.
    void SetText(const QString& AValue);
    void SetEnabledText(bool AValue);
    // Stores the font without comparing (the editor changes the region's font
    // in place and then calls it), fires a change event and repaints.
    void SetFont(const TFont& AValue);
    // Unchanged only when all four are equal.
    // Each value is kept within -32768..32767.
    void SetTextRect(qint32 ALeft, qint32 ATop, qint32 ARight, qint32 ABottom);
    void SetTimeDeltSign(bool AValue);
    void SetTimeDeltHours(qint32 AValue);
    // Kept within -32768..32767.
    void SetTimeDeltMinutes(qint32 AValue);

    // Time ----------------------------------------------------------------------------
    // Replaces the clock function (null: the system's local time).
    void SetClock(TClockFunction AClock);
    // The clock function set; null for the system's local time.
    TClockFunction Clock() const { return FClock ? *FClock : TClockFunction(); }
    // The current local date and time, without the offset.
    QDateTime Now() const;
    // Now moved by the offset's hours and minutes (ahead or behind); the
    // offset's seconds are not applied here.
    QDateTime GetAdjustedNow() const;

    // Virtual operations ----------------------------------------------------------------
    // While constructed: the background and the content into the view's
    // content bitmap, then the view shows it.
    void Repaint() override;
    // The preview is about to start: a new preview snapshot.
    void BuildFrames() override;
    // On the frame thread: a frame of the preview snapshot at the running
    // time; without one (a kind with no drawer) MakeSnapshot.
    std::unique_ptr<TLedBitmap> NextPreviewFrame(void* ASender, int APartIndex) override;
    // The snapshot the frame thread draws from; null before the first
    // preview and for kinds without a drawer. Safe on any thread.
    std::shared_ptr<const TTimerPreviewSnapshot> PreviewSnapshot() const;
    // The background and the content drawn into the snapshot bitmap (sized
    // like the view's content bitmap); the caller owns the copy.
    std::unique_ptr<TLedBitmap> MakeSnapshot() override;
    // Repaint while constructed.
    void UpdateFromEditor(QObject* ASource) override;
    // Deletes the kind's row (KindTableName(), by the RegionParams row's
    // RegionParamId), then the RegionParams row. Errors are swallowed.
    void DeleteFromDatabase(TProjectDatabase& ADb, qint32 AParamsId) override;

    // Persistence of the common part ----------------------------------------------------
    // The common columns of the three kinds' tables after ID, in order (a
    // list each kind's map takes in; never inserted alone).
    static const TTableRows<TTimerRegionInfo>& TimerRows();
    // Reads RegionParams row AId (LoadRegionParams) and then the row of
    // ATableName (one of the three kinds' tables) with the ID found there:
    // font, Text, EnabledText, the four shifts and the offset (a negative
    // TimeDelt gives sign false). Returns the statement still on that row, so
    // the kind reads its own columns; nothing when there is no row or it
    // cannot be read (the fields keep their values then).
    std::optional<TSqlStatement> LoadTimerParams(TProjectDatabase& ADb, qint32 AId, const QString& ATableName);

protected:
    // A region of kind AType; sets the display settings to mode 1 (immediate)
    // and delay 1000. The kind's constructor sets its defaults, then calls
    // FinishConstruction.
    TTimerRegionInfo(TRegionType AType, QObject* AOwner, const TRegionBaseInfo* ABaseInfo,
                     qint32 AMaxWidth, qint32 AMaxHeight);
    TTimerRegionInfo(TRegionType AType, QObject* AOwner, const TRegionBaseInfo* ABaseInfo,
                     TMonitorInfo* AScreen);

    // Constructed := true and Repaint; the last step of a kind's constructor.
    void FinishConstruction();
    // The kind's own table ("ClockRegionParams", "WatchRegionParams",
    // "TimingRegionParams").
    virtual QString KindTableName() const = 0;
    // Fires a change event and repaints: the end of every accepted setter.
    void Changed();
    // The time offset's hours and minutes in seconds, negative when behind
    // (what GetAdjustedNow and the preview snapshot add to the clock).
    qint64 OffsetSeconds() const;
    // The content drawing of the preview snapshot, holding copies of the
    // kind's values (user-interface thread). Base: none.
    virtual TTimerPreviewSnapshot::TDrawContent MakePreviewDrawer() const;
    // Stores the font directly (loads; no event).
    TFont& FontRef() { return FFont; }

private:
    void InitTimerDefaults();
    // Replaces the preview snapshot by a new one of the current values.
    void RenewPreviewSnapshot();

    // Where the preview snapshot is kept: made by the first snapshot, so a
    // region never previewed holds only a null pointer.
    struct TPreviewSlot;

    // (The fields are ordered by size so that a loaded region wastes no
    // padding.)
    TFont FFont;
    // Held apart only when not empty (most regions have none).
    TOptionalText FText;
    // The clock set by SetClock; null for the system clock (only tests and
    // the preview set one, so a loaded region holds no function object).
    std::unique_ptr<TClockFunction> FClock;
    // Owned; null until the first snapshot. Set on the user-interface
    // thread, read by the frame thread.
    std::atomic<TPreviewSlot*> FPreviewSlot{nullptr};
    qint32 FTimeDeltHours = 0;
    // Dots within the region (kept within -32768..32767).
    qint16 FTextLeft = 0;
    qint16 FTextTop = 0;
    qint16 FTextRight = 0;
    qint16 FTextBottom = 0;
    // Kept within -32768..32767 (the editor offers 0..59).
    qint16 FTimeDeltMinutes = 0;
    // 0..59: only a loaded offset sets it.
    quint8 FTimeDeltSeconds = 0;
    bool FConstructed = false;
    bool FEnabledText = false;
    bool FTimeDeltSign = true;
};
