// The base of every transition: turns the pages of a region into a sequence
// of preview frames, one frame per call of GetOutputBitmap. Transitions exist
// only in the preview; they never produce card data.
//
// A transition is made by its AnimateType value's name through the class
// registry (CreateTransition, transitions.h). Its life: the player creates it,
// calls Init, sets OnNextPage and PartIndex, and from then on only the
// player's frame thread touches it.
#pragma once

#include "common/buffers/autofreelist.h"
#include "common/graphics/ledbitmap.h"

#include <functional>
#include <memory>
#include <vector>

class QPainterPath;
class QRectF;

class Effect
{
public:
    using TPageList = TAutoFreeList<TLedBitmap>;

    // Yields the page after the current one, or nullptr when there is none
    // (which ends the transition). Sender is unused and always nullptr;
    // PartIndex is the effect's PartIndex. The returned page belongs to the
    // effect. Called on the player's frame thread: the callback must be
    // thread-safe and must never wait for the user-interface thread.
    using TNextPageEvent = std::function<std::unique_ptr<TLedBitmap>(void* Sender, int PartIndex)>;

    // Step 1, FrameCounter 0, no pages, no output.
    Effect();
    virtual ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // The pages handed over by the player (it puts exactly one in, the first
    // page); owned by the effect through Init.
    std::unique_ptr<TPageList> Pages;
    // Size of the output in pixels (the region's size; pages may differ).
    int Width = 0;
    int Height = 0;
    // -1 for a region's content, 0 to 3 for one side strip of its running border.
    int PartIndex = -1;
    // Set by GetOutputBitmap when the frame just produced shows a whole page
    // at rest; the player holds such a frame for its stay time.
    bool PageComplete = false;
    // Frames advanced per call.
    int Step = 1;
    // 32-bit ARGB, Width x Height, made by Init; the frame most calls return.
    std::unique_ptr<TLedBitmap> Output;
    // Unassigned: the first page serves again wherever a transition asks for
    // a further page (the border strips rely on it).
    TNextPageEvent OnNextPage;
    int FrameCounter = 0;

    // Takes the page list, stores the size and creates Output (sizes below 0
    // count as 0; a 0 size gives an empty output that is never drawn into).
    void Init(std::unique_ptr<TPageList> APages, int AWidth, int AHeight);
    // FrameCounter += Step; returns the new value.
    int NextFrame();
    // The next frame, or nullptr when the transition is over. The returned
    // bitmap stays the effect's and is valid until the next call or the
    // effect's end; it is usually Output. The base returns nullptr.
    virtual TLedBitmap* GetOutputBitmap();

protected:
    // Pages item 0, or nullptr when there is none.
    TLedBitmap* Page() const;
    // The next page by the one rule of every transition: OnNextPage's result
    // (kept by the effect until ReleasePage or the effect's end; nullptr when
    // it yields none) or, when OnNextPage is unassigned, Pages item 0 again.
    TLedBitmap* TakeNextPage();
    // Frees a page that TakeNextPage returned; Pages item 0 and nullptr are left alone.
    void ReleasePage(TLedBitmap* PageToRelease);

    // The colour every frame is cleared to: the ARGB of the colour filter's default colour.
    static quint32 BackgroundArgb();
    // Clears Output to the background.
    void ClearOutput();
    // Whether Output can be drawn into (it is empty for a 0 size).
    bool HasOutput() const { return Output && !Output->IsNull(); }
    // Draws Source at (X, Y) of Output (source-over); nothing for a null source.
    void DrawPage(const TLedBitmap* Source, int X = 0, int Y = 0);
    // Fills Shape (output pixels, not antialiased) with the page so that the
    // page shows through it at its own place; nothing without a page.
    void FillWithPage(const QPainterPath& Shape);
    // Fills Shape or Area with the background.
    void FillBackground(const QPainterPath& Shape);
    void FillBackground(const QRectF& Area);

private:
    std::vector<std::unique_ptr<TLedBitmap>> FFetchedPages;
};
