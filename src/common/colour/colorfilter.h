// The colour filter: maps rendered colours onto the few colours a one- or
// two-colour screen can show (the nearest palette colour by hue and
// brightness), or onto the default colour when none is near enough. One
// object for the whole program (GetColorFilter); it also holds the colour
// renderers clear their bitmaps with (DefaultColor).
//
// Threads: the user-interface thread and worker threads use the filter at
// once. Every switch (SetColorMode, SetStrict, SetYellowAsBlue,
// ResetDefaultColor, RestoreDefaultColor) changes the state under one lock and
// publishes a new immutable TColorFilterSettings; MapColor and FilterImage
// take one snapshot of it under the lock and map with that alone, so a whole
// image is always filtered with one consistent setting, whatever other threads
// switch meanwhile. The switches stay shared, as before: a switch made by one
// caller is seen by every caller until it is undone. Workers and card builds
// do not switch it: they take the settings along as a value (a screen's own,
// SettingsFor, or Settings(); then TColorFilterSettings::Strict or
// YellowAsBlue for the modes they need).
//
// Each setting in force gets an exact table of every 24-bit colour (a
// TColorFilterTable), filled as FilterImage meets colours and kept while the
// setting's palette lasts, so that switching strict on and off around each
// picture keeps both tables; a new colour mode drops them.
//
// SetStrict and SetYellowAsBlue count their On calls: the switch is in force
// while more On than Off calls are outstanding, so two callers that switch
// around their own filtering at the same time cannot leave it stuck on, and
// an Off without an On changes nothing.
#pragma once

#include "common/graphics/ledbitmap.h"
#include "common/colour/ledcolor.h"
#include "common/graphics/ledmathhelper.h"

#include <memory>
#include <mutex>
#include <vector>

class TColorFilterTable;

// The state one mapping works with, fixed for a whole MapColor or FilterImage call.
struct TColorFilterSettings
{
    bool Enabled = false;
    // Largest distance (exclusive) that still counts as a match.
    int Threshold = 28;
    // The colours compared against.
    TLedColorList Palette;
    // The colours given out: a match at index i gives entry i.
    TLedColorList OutputPalette;
    // Black pixels are written as black without mapping.
    TLedColor BlackColor;
    // The result for colours that match nothing (black ones excepted).
    TLedColor DefaultColor;
    // A one-colour screen: it lights every dot that is not black in its one
    // colour (OutputPalette entry 0).
    bool SingleColour = false;
    // The exact table of this setting (none for a setting a caller made):
    // used only while the fields above still match the ones it was made for.
    std::shared_ptr<TColorFilterTable> Table;

    // Whether both map every colour alike (Enabled, Threshold, both palettes,
    // black and default colour).
    bool MapsLike(const TColorFilterSettings& Other) const;
    // This setting as the filter's SetStrict(true) makes it: the strict
    // threshold while filtering is on, otherwise unchanged.
    TColorFilterSettings Strict() const;
    // This setting as the filter's SetYellowAsBlue(true) makes it: entry 1 of
    // the compared palette blue while filtering is on and the palette has
    // two entries or more, otherwise unchanged.
    TColorFilterSettings YellowAsBlue() const;
};

class TColorFilter
{
public:
    static constexpr int DefaultThreshold = 28;
    static constexpr int StrictThreshold = 150;

    // Filtering off, both palettes [red], threshold 28.
    TColorFilter();
    TColorFilter(const TColorFilter&) = delete;
    TColorFilter& operator=(const TColorFilter&) = delete;

    TLedColor BlackColor() const;
    // The screen background colour (black): the result for unmatched colours
    // and the colour renderers clear their bitmaps with.
    TLedColor DefaultColor() const;
    bool Enabled() const;
    // The threshold in force: 28, or 150 while SetStrict is on.
    int Threshold() const;

    // Both set DefaultColor to the screen background colour.
    void ResetDefaultColor();
    void RestoreDefaultColor();

    // Kind = the screen's colour mode + 1 (1 single, 2 dual, 3 seven colours),
    // Grey its grey-level code (0 none, 1 for 32, 2 for 256 levels). Kind 0..2
    // loads [red, yellow, green], Kind 3 the seven-colour palette, any other
    // Kind keeps the palette. Filtering is on only for Grey <= 0 and Kind < 3.
    void SetColorMode(int Kind, int Grey);
    // On (only while filtering is on): colours much further from a palette
    // colour still match it (threshold 150). Off undoes one earlier On.
    void SetStrict(bool On);
    // On (only while filtering is on and the palette has two entries or more):
    // entry 1 of the compared palette becomes blue while the given-out palette
    // keeps yellow there, so colours near blue come out yellow. Off undoes one
    // earlier On.
    void SetYellowAsBlue(bool On);

    // A copy of the state in force now.
    TColorFilterSettings Settings() const;
    // The state SetColorMode(Kind, Grey) would put in force, with this
    // filter's black and default colours and neither SetStrict nor
    // SetYellowAsBlue on, made without switching anything: what the
    // pictures of one screen are filtered with, whichever screen the filter
    // is set to meanwhile. A Kind that loads no palette keeps the one in
    // force now.
    TColorFilterSettings SettingsFor(int Kind, int Grey) const;

    // Input mapped with the state in force now; unchanged while filtering is off.
    TLedColor MapColor(const TLedColor& Input) const;
    // A new 24-bit RGB bitmap of the size of Image holding every pixel of
    // Image mapped (alpha ignored); Image is not changed. With YellowAsBlue,
    // pure yellow pixels are mapped as if they were blue (only while filtering
    // is on). An empty Image gives an empty bitmap.
    TLedBitmap FilterImage(const TLedBitmap& Image, bool YellowAsBlue) const;
    // FilterImage as the screen shows the result: on a one-colour screen
    // (filtering on) every dot that is not black comes out in the screen's
    // one colour, as the card lights it; otherwise FilterImage's result.
    TLedBitmap FilterImageAsShown(const TLedBitmap& Image, bool YellowAsBlue) const;

    // The same with a given state, for callers that hold a snapshot of their own.
    static TLedColor MapColor(const TColorFilterSettings& Settings, const TLedColor& Input);
    static TLedBitmap FilterImage(const TColorFilterSettings& Settings, const TLedBitmap& Image, bool YellowAsBlue);
    static TLedBitmap FilterImageAsShown(const TColorFilterSettings& Settings, const TLedBitmap& Image,
                                         bool YellowAsBlue);

private:
    // Rebuilds FCurrent from the fields below and gives it the table of its
    // setting; call with FLock held.
    void Publish();
    // The palette, filtering and one-colour flag of colour mode (Kind,
    // Grey), APalette the one kept for a Kind that loads none.
    static void ApplyColorMode(int Kind, int Grey, TLedColorList& APalette, bool& AEnabled, bool& ASingleColour);

    mutable std::mutex FLock;
    TLedColorList FPalette; // the palette of the colour mode, before SetYellowAsBlue
    bool FEnabled = false;
    bool FSingleColour = false;
    int FStrictCount = 0;
    int FYellowAsBlueCount = 0;
    TLedColor FBlackColor;
    TLedColor FDefaultColor;
    TColorFilterSettings FCurrent;
    // The tables of the settings met since the palette last changed.
    std::vector<std::shared_ptr<TColorFilterTable>> FTables;
};

// The program's one colour filter, created on the first call (thread-safe).
TColorFilter& GetColorFilter();
