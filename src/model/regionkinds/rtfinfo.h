// The horizontal and vertical alignment of a rich text. Owned by text regions
// and by the rich-text, document and table items of picture regions, which
// set HorzAlignment 0 and VertAlignment 1 right after creating it.
#pragma once

#include "model/project/projectnotifier.h"

#include <QtGlobal>

class TRtfInfo
{
public:
    // Paragraph alignment.
    static constexpr quint8 AlignLeft = 0;
    static constexpr quint8 AlignRight = 1;
    static constexpr quint8 AlignCenter = 2;

    TRtfInfo() = default;
    TRtfInfo(const TRtfInfo&) = delete;
    TRtfInfo& operator=(const TRtfInfo&) = delete;

    // 0 left, 1 right, 2 centre.
    quint8 HorzAlignment() const { return FHorzAlignment; }
    // TVertAlignment: 0 top, 1 centre, 2 bottom.
    quint8 VertAlignment() const { return FVertAlignment; }

    const TChangeTarget& ChangeTarget() const { return FChangeTarget; }
    void SetChangeTarget(const TChangeTarget& ATarget) { FChangeTarget = ATarget; }

    // Store the value and announce Settings of the owning region when it changed.
    void SetHorzAlignment(quint8 AValue);
    void SetVertAlignment(quint8 AValue);

private:
    quint8 FHorzAlignment = 0;
    quint8 FVertAlignment = 0;
    TChangeTarget FChangeTarget;
};
