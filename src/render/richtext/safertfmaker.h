// The RTF maker for callers on any thread, such as the workers that build
// card data: each operation runs under the maker's lock on the calling
// thread, so one SafeRtfMaker may be shared between threads. Each
// SafeRtfMaker has its own maker and document; different ones run at the
// same time.
#pragma once

#include "render/richtext/rtfmaker.h"

#include <memory>
#include <mutex>

class SafeRtfMaker
{
public:
    using TPageList = RtfMaker::TPageList;

    explicit SafeRtfMaker(bool ASingleLine, bool AFlag = true);
    ~SafeRtfMaker();
    SafeRtfMaker(const SafeRtfMaker&) = delete;
    SafeRtfMaker& operator=(const SafeRtfMaker&) = delete;

    // See RtfMaker for each operation.
    int LoadRtf(const QString& Text, int Width, int Height, bool Continuous, int HorizontalDraw, int VerticalDraw,
                int RtfLinespacing);
    std::unique_ptr<TPageList> GetLinePages(TVertAlignment VertAlignment, bool Continuous,
                                            const TListRichEditLedColor* Colors, bool TilePatterns);
    int LoadFile(const QString& FileName, int Width, int Height, bool Continuous, int OfficePage = -1,
                 TOfficeHandler* OfficeHandler = nullptr);
    std::unique_ptr<TPageList> GetPages(TVertAlignment VertAlignment, bool Continuous,
                                        const TListRichEditLedColor* Colors, bool TilePatterns, int VerticalDraw);
    // RtfMaker::LastPageGap of the last layout.
    int GetLineWidth() const;
    // RtfMaker::LastPageHeight of the last layout.
    int GetOfficePageHeight() const;

private:
    mutable std::mutex FLock;
    std::unique_ptr<RtfMaker> Maker;
};
