// The exceptions of the byte buffers, each with its fixed message text. Other
// buffer misuse (a range outside the size or capacity, a bad count) raises a
// plain ELedException with the matching message.
#pragma once

#include "common/core/ledexception.h"

// The message texts of the plain ELedException raised by the buffers.
namespace BufferMessages {
// A read or write range outside the readable size or the capacity.
inline QString Range() { return QStringLiteral("指定的相对位置或长度超出可用容量范围。"); }
// A negative capacity.
inline QString Capacity() { return QStringLiteral("Capacity容量应该大于零。"); }
// A size outside 0..Capacity.
inline QString Size() { return QStringLiteral("Capacity,最大可读内容应该大于等于零且小于其容量。"); }
// A position outside 0..Size.
inline QString Position() { return QStringLiteral("Fposition,读写位置应该大于等于零且小于等于其可读内容。"); }
// A source offset or count outside its array or buffer.
inline QString IndexOutOfRange() { return QStringLiteral("IndexOutofRange"); }
} // namespace BufferMessages

// A write to a buffer whose ReadOnly flag is set.
class BufferReadOnlyException : public ELedException
{
public:
    BufferReadOnlyException() : ELedException(QStringLiteral("Buffer ReadOnly")) {}
};

// A checked access to a buffer after its storage was released.
class BufferReleasedException : public ELedException
{
public:
    BufferReleasedException() : ELedException(QStringLiteral("BufferReleasedException")) {}
};

// Reset of a buffer that holds no mark.
class BufferInvalidMarkException : public ELedException
{
public:
    BufferInvalidMarkException() : ELedException(QStringLiteral("BufferInvalidMarkException")) {}
};
