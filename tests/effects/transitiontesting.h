// Helpers the transition tests share: one transition made on a page, and a
// dot-by-dot comparison of a frame with what it should show.
#pragma once

#include "common/graphics/ledbitmap.h"
#include "effects/transitions/effect.h"
#include "effects/transitions/transitions.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace TransitionTesting {

constexpr quint32 Background = 0xFF000000u; // the colour filter's default colour, opaque black

using TExpected = std::function<quint32(int X, int Y)>;

// Compares every dot; reports the first few differences.
inline void ExpectFrame(const TLedBitmap* Frame, int Width, int Height, const TExpected& Expected,
                        const std::string& What)
{
    ASSERT_NE(Frame, nullptr) << What;
    ASSERT_EQ(Frame->GetWidth(), Width) << What;
    ASSERT_EQ(Frame->GetHeight(), Height) << What;
    int Differences = 0;
    for (int Y = 0; Y < Height; ++Y) {
        for (int X = 0; X < Width; ++X) {
            const quint32 Actual = Frame->GetPixelColor(X, Y).Argb;
            const quint32 Wanted = Expected(X, Y);
            if (Actual != Wanted && ++Differences <= 4)
                ADD_FAILURE() << What << ": dot (" << X << ", " << Y << ") is " << std::hex << Actual << ", expected "
                              << Wanted;
        }
    }
}

// A transition of Type on a copy of Page, with output Width x Height.
inline std::unique_ptr<Effect> MakeEffect(AnimateType Type, const TLedBitmap& Page, int Width, int Height)
{
    auto Transition = CreateTransition(Type);
    auto Pages = std::make_unique<Effect::TPageList>();
    Pages->Add(new TLedBitmap(Page.Image().copy()));
    Transition->Init(std::move(Pages), Width, Height);
    return Transition;
}

// Shows the page where Inside holds, the background elsewhere.
inline TExpected Shape(const TLedBitmap& Page, std::function<bool(int X, int Y)> Inside)
{
    return [&Page, Inside](int X, int Y) { return Inside(X, Y) ? Page.GetPixelColor(X, Y).Argb : Background; };
}

} // namespace TransitionTesting
