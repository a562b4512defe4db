// Checks shared by the background effect tests: building an effect by its
// type through the effects manager, and the structure every background's
// card data must have whatever the area.
#pragma once

#include "effects/backgrounds/backgroundsnapshot.h"
#include "effects/backgrounds/dynamicbackgroundeffectbase.h"
#include "effects/player/effectsmanager.h"

#include <QPoint>
#include <gtest/gtest.h>
#include <limits>

namespace backgroundtesting {

// A program showing background AType with the element list AElements in red.
inline TBackgroundSnapshot Program(int AType, QList<qint32> AElements = {22})
{
    TBackgroundSnapshot Snapshot;
    Snapshot.EffectType = quint8(AType);
    Snapshot.DynamicBackgroundElements = std::move(AElements);
    return Snapshot;
}

// The effect made by name for the program, with its card data built.
inline std::unique_ptr<DynamicBackgroundEffectBase> Build(const TBackgroundSnapshot& AProgram, int AWidth,
                                                           int AHeight)
{
    RegisterDynamicEffects();
    return GetEffectsManager().MakeBackgroundEffectBinary(AProgram, TLedRect::Create(0, 0, AWidth, AHeight));
}

// Where an element is after each of its steps: a step with flag 0 and a
// count moves count times by its offsets, any other step once.
inline QList<QPoint> Track(const ELEMENTPARADCB& AElement, const TLocusParaList& ASteps)
{
    QList<QPoint> Places;
    QPoint At(AElement.X, AElement.Y);
    for (const LOCUSPARADCB& Step : ASteps) {
        const int Times = Step.Flag == 0 && Step.Count > 0 ? Step.Count : 1;
        At += QPoint(Step.DeltaX * Times, Step.DeltaY * Times);
        Places.append(At);
    }
    return Places;
}

// Every slot has its element record and step list with matching counts,
// every icon its record, every step shows an existing icon (or hides), and
// the frame count is positive and, unless the effect keeps its own, is one
// more than the length of every track.
inline void ExpectConsistentRecords(const DynamicBackgroundEffectBase& AEffect, const QString& AWhat)
{
    const int Slots = AEffect.ElementCount * AEffect.SlotMultiplier;
    ASSERT_EQ(AEffect.ElementRecords.size(), Slots) << qPrintable(AWhat);
    ASSERT_EQ(AEffect.LocusLists.size(), Slots) << qPrintable(AWhat);
    ASSERT_EQ(AEffect.IconRecords.size(), qsizetype(AEffect.Icons.size())) << qPrintable(AWhat);
    for (size_t I = 0; I < AEffect.Icons.size(); ++I) {
        EXPECT_EQ(AEffect.IconRecords[qsizetype(I)].Width, AEffect.Icons[I]->GetWidth()) << qPrintable(AWhat);
        EXPECT_EQ(AEffect.IconRecords[qsizetype(I)].Height, AEffect.Icons[I]->GetHeight()) << qPrintable(AWhat);
        EXPECT_GT(AEffect.Icons[I]->GetWidth(), 0) << qPrintable(AWhat);
    }
    const int Icons = int(AEffect.Icons.size());
    EXPECT_GE(AEffect.FrameCount, Slots > 0 ? 1 : 0) << qPrintable(AWhat);
    for (int S = 0; S < Slots; ++S) {
        const ELEMENTPARADCB& Element = AEffect.ElementRecords[S];
        const TLocusParaList& Steps = AEffect.LocusLists[S];
        EXPECT_EQ(Element.StepCount, Steps.size()) << qPrintable(AWhat) << " slot " << S;
        if (AEffect.UseIconIndex) {
            EXPECT_GE(Element.IconIndex, 0) << qPrintable(AWhat) << " slot " << S;
            EXPECT_LT(Element.IconIndex, Icons) << qPrintable(AWhat) << " slot " << S;
        }
        for (const LOCUSPARADCB& Step : Steps) {
            EXPECT_GE(Step.IconIndex, -1) << qPrintable(AWhat) << " slot " << S;
            EXPECT_LT(Step.IconIndex, Icons) << qPrintable(AWhat) << " slot " << S;
            EXPECT_GE(Step.Count, 0) << qPrintable(AWhat) << " slot " << S;
            EXPECT_EQ(Step.Reserved, 0) << qPrintable(AWhat);
        }
    }
    // The last slot decides the frame count, so every track must be as long
    // as that one or the card cuts or repeats the others out of step.
    if (!AEffect.KeepFrameCount) {
        for (int S = 0; S < Slots; ++S)
            EXPECT_EQ(AEffect.FrameCount, AEffect.LocusLists[S].size() + 1) << qPrintable(AWhat) << " slot " << S;
    }
}

} // namespace backgroundtesting
