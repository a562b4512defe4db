/*
 * Builds the exact per-setting colour table. The constructor reserves 16 MB of zeroed codes and
 * numbers the setting's possible results from code 1. TLookup::Map reads a colour's code and, on a
 * zero, computes the result and hands it to Learn, which stores a code only when that result was
 * numbered. A byte therefore stays 0 for a colour mapped to an unnumbered result, and that colour
 * is computed again each time.
 */
#include "common/colour/colorfiltertable.h"

#include <QList>

#include <cstdlib>
#include <new>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

namespace {

// One code byte for each 24-bit colour, indexed by 0x00RRGGBB.
constexpr size_t CodeCount = size_t(1) << 24;
// Code 0 means "not met" and codes are bytes, so at most 255 results can be numbered.
constexpr int MaxResults = 255;

// Zeroed memory for the codes. The system's own mapping gives pages that are
// zeroed only when first touched (the C library may instead reuse and clear
// memory it holds, all 16 MB at once).
quint8* ReserveCodes()
{
#ifdef Q_OS_UNIX
    void* Codes = mmap(nullptr, CodeCount, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return Codes == MAP_FAILED ? nullptr : static_cast<quint8*>(Codes);
#else
    return static_cast<quint8*>(std::calloc(CodeCount, 1));
#endif
}

void ReleaseCodes(quint8* Codes)
{
    if (!Codes)
        return;
#ifdef Q_OS_UNIX
    munmap(Codes, CodeCount);
#else
    std::free(Codes);
#endif
}

} // namespace

TColorFilterTable::TColorFilterTable(const TColorFilterSettings& Settings) : FSettings(Settings), FCodes(ReserveCodes())
{
    if (!FCodes)
        throw std::bad_alloc();
    // The copy keeps no table pointer, so this table never keeps another table alive through its
    // settings.
    FSettings.Table.reset();
    // Candidates in code order: transparent black (0), the default colour, then each given-out
    // colour.
    QList<quint32> Results{0u, Settings.DefaultColor.Argb};
    for (const TLedColor& C : Settings.OutputPalette)
        Results.append(C.Argb);
    // Each candidate is masked to 24 bits and numbered only if new. For example, an opaque black
    // default colour masks to 0x000000, the same as the first candidate, so it gets no code of its
    // own.
    for (const quint32 Result : Results)
        if (FResultCount < MaxResults && CodeOf(Result & 0x00FFFFFFu) == 0)
            FResults[size_t(++FResultCount)] = Result & 0x00FFFFFFu;
}

TColorFilterTable::~TColorFilterTable()
{
    ReleaseCodes(FCodes);
}

int TColorFilterTable::CodeOf(quint32 Result) const
{
    for (int Code = 1; Code <= FResultCount; ++Code)
        if (FResults[size_t(Code)] == Result)
            return Code;
    return 0;
}

quint32 TColorFilterTable::Learn(quint32 Rgb, quint32 Result)
{
    // Result is compared as given, so it must be 0x00RRGGBB to match a numbered result and be
    // stored.
    const int Code = CodeOf(Result);
    if (Code != 0)
        std::atomic_ref<quint8>(FCodes[Rgb & 0x00FFFFFFu]).store(quint8(Code), std::memory_order_relaxed);
    return Result;
}
