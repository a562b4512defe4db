// An exact mapping of every 24-bit colour for one setting of the colour
// filter, filled as colours are met: one byte per colour names one of the few
// results the setting can give (0 while the colour has not been met). Made
// when a setting comes into force and kept while it lasts, so a picture of
// many colours maps each colour once and later pictures look it up. The
// 16 MB of codes are reserved at once but take memory only where colours are
// met (the system hands out zeroed pages as they are first touched).
//
// Threads: any number of threads may look up and fill at once. A colour's
// byte is read and written whole (atomically); two threads that meet a new
// colour together compute the same result and store the same byte.
#pragma once

#include "common/colour/colorfilter.h"

#include <QtGlobal>

#include <array>
#include <atomic>

class TColorFilterTable
{
public:
    // A table for Settings (filtering on): its results are black, the
    // default colour and the given-out palette's colours (at most 255 in all;
    // a colour that maps to another result is computed each time). Raises
    // std::bad_alloc when the codes cannot be reserved.
    explicit TColorFilterTable(const TColorFilterSettings& Settings);
    ~TColorFilterTable();
    TColorFilterTable(const TColorFilterTable&) = delete;
    TColorFilterTable& operator=(const TColorFilterTable&) = delete;

    // Whether Settings maps every colour as the setting the table was made for.
    bool MadeFor(const TColorFilterSettings& Settings) const { return FSettings.MapsLike(Settings); }
    const TColorFilterSettings& Settings() const { return FSettings; }

    // Looks colours up in a table; a small value to keep in a local variable
    // (in registers) for a picture's loop.
    class TLookup
    {
    public:
        explicit TLookup(TColorFilterTable& Table)
            : FTable(&Table), FCodes(Table.FCodes), FResults(Table.FResults.data())
        {
        }
        // The result of Rgb (0x00RRGGBB); Compute(Rgb) gives it the first time.
        template <typename F>
        quint32 Map(quint32 Rgb, F&& Compute) const
        {
            const quint8 Code = std::atomic_ref<quint8>(FCodes[Rgb & 0x00FFFFFFu]).load(std::memory_order_relaxed);
            if (Q_LIKELY(Code != 0))
                return FResults[Code];
            return FTable->Learn(Rgb, Compute(Rgb));
        }

    private:
        TColorFilterTable* FTable;
        quint8* FCodes;
        const quint32* FResults;
    };

private:
    // Stores Result as Rgb's code when it is one of the results; returns it.
    quint32 Learn(quint32 Rgb, quint32 Result);
    // The code of Result (0x00RRGGBB), 0 when it is none of the results.
    int CodeOf(quint32 Result) const;

    TColorFilterSettings FSettings; // without a table of its own
    // The results by code (entry 0 unused) and how many codes are in use.
    std::array<quint32, 256> FResults{};
    int FResultCount = 0;
    quint8* FCodes = nullptr; // 2^24 codes
};
