// What changed in the project: the object (the project's screen list, a
// screen, a program or a region) and which of its properties. Settings
// objects owned by one of these (a screen's display, link and card settings,
// a region's base, display and border settings, a program's background)
// report as their owner, with the property group that changed.
#pragma once

#include <QFlags>
#include <variant>

class TLedFactory;
class TLedFactoryList;
class TProgramInfo;
class TRegionInfo;

enum class TChangedProperty : unsigned
{
    // The name shown in the project tree and the title.
    Name = 1u << 0,
    // A region's position or size on its screen.
    Geometry = 1u << 1,
    // A screen's width or height.
    ScreenSize = 1u << 2,
    // A screen's colour mode or grey setting.
    ColorMode = 1u << 3,
    // A screen's display, link or card settings.
    ScreenSettings = 1u << 4,
    // A program's or region's own settings (play time, display effect,
    // border speed, kind-specific values).
    Settings = 1u << 5,
    // The border a program or region shows on the canvas: its visibility or
    // pattern.
    Border = 1u << 6,
    // A region's background.
    Background = 1u << 7,
    // A region's content: its pages were laid out again.
    Content = 1u << 8,
    // Members added to or removed from the object's list (the screen list's
    // screens, a screen's programs, a program's regions) or moved in it.
    Children = 1u << 9,
    // The object leaves the project and is freed once the announcement
    // ends: whoever keeps it lets go of it now. Announced while it still
    // exists, for a member its list frees (whatever the path: a deletion,
    // a list emptied, every screen at once) and, before it, for every
    // program and region the member holds.
    Removed = 1u << 10,
};
Q_DECLARE_FLAGS(TChangedProperties, TChangedProperty)
Q_DECLARE_OPERATORS_FOR_FLAGS(TChangedProperties)

// The changed object; only identifies it (listeners never own or free it).
using TChangedObject =
    std::variant<const TLedFactoryList*, const TLedFactory*, const TProgramInfo*, const TRegionInfo*>;

struct TChangeEvent
{
    TChangedObject Object;
    TChangedProperties Properties;

    // The object as the given kind, null when it is another kind.
    template <typename T>
    const T* As() const
    {
        const T* const* Found = std::get_if<const T*>(&Object);
        return Found ? *Found : nullptr;
    }
    bool Has(TChangedProperty AProperty) const { return Properties.testFlag(AProperty); }
};
