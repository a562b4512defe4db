/*
 * Forwards each RtfMaker operation while holding FLock. The lock is mutable, so the const getters
 * take it as well. Calls made on one SafeRtfMaker from several threads therefore run one after
 * another against its single RtfMaker.
 */
#include "render/richtext/safertfmaker.h"

// The maker is created once, with these arguments, and is owned for the object's lifetime.
SafeRtfMaker::SafeRtfMaker(bool ASingleLine, bool AFlag) : Maker(std::make_unique<RtfMaker>(ASingleLine, AFlag))
{
}

SafeRtfMaker::~SafeRtfMaker() = default;

int SafeRtfMaker::LoadRtf(const QString& Text, int Width, int Height, bool Continuous, int HorizontalDraw,
                          int VerticalDraw, int RtfLinespacing)
{
    std::lock_guard Lock(FLock);
    return Maker->LoadRtf(Text, Width, Height, Continuous, HorizontalDraw, VerticalDraw, RtfLinespacing);
}

// The page list is built while the lock is held; the caller then owns the result.
std::unique_ptr<SafeRtfMaker::TPageList> SafeRtfMaker::GetLinePages(TVertAlignment VertAlignment, bool Continuous,
                                                                    const TListRichEditLedColor* Colors,
                                                                    bool TilePatterns)
{
    std::lock_guard Lock(FLock);
    return Maker->GetLinePages(VertAlignment, Continuous, Colors, TilePatterns);
}

int SafeRtfMaker::LoadFile(const QString& FileName, int Width, int Height, bool Continuous, int OfficePage,
                           TOfficeHandler* OfficeHandler)
{
    std::lock_guard Lock(FLock);
    return Maker->LoadFile(FileName, Width, Height, Continuous, OfficePage, OfficeHandler);
}

std::unique_ptr<SafeRtfMaker::TPageList> SafeRtfMaker::GetPages(TVertAlignment VertAlignment, bool Continuous,
                                                                const TListRichEditLedColor* Colors,
                                                                bool TilePatterns, int VerticalDraw)
{
    std::lock_guard Lock(FLock);
    return Maker->GetPages(VertAlignment, Continuous, Colors, TilePatterns, VerticalDraw);
}

// Taken under the lock, so the value belongs to a finished layout and never to one still in
// progress.
int SafeRtfMaker::GetLineWidth() const
{
    std::lock_guard Lock(FLock);
    return Maker->LastPageGap();
}

int SafeRtfMaker::GetOfficePageHeight() const
{
    std::lock_guard Lock(FLock);
    return Maker->LastPageHeight();
}
