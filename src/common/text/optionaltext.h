// A text that is usually empty, held in one pointer: the characters live in
// a heap block of their own only while the text is not empty, so an object
// that keeps such a text pays 8 bytes instead of a whole QString.
//
// Not thread-safe: like a QString field, written on one thread at a time.
#pragma once

#include <QString>
#include <memory>

class TOptionalText
{
public:
    TOptionalText() = default;
    TOptionalText(const TOptionalText& AOther) { Set(AOther.Get()); }
    TOptionalText& operator=(const TOptionalText& AOther)
    {
        Set(AOther.Get());
        return *this;
    }

    // The text; an empty one when none is held.
    const QString& Get() const;
    // Stores AValue (an empty text frees the block); returns whether the
    // text changed.
    bool Set(const QString& AValue);

private:
    std::unique_ptr<QString> FText;
};
