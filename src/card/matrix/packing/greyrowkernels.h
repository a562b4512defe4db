// The vector kernels that turn one row of dots into grey-bit plane words,
// chosen at run time by what the processor offers. Every kernel writes the
// same words as the portable row packer of DotWordPacker.
#pragma once

#include <QtGlobal>

// The instruction sets a grey row may be packed with, widest first.
enum class TDotPackKernel
{
    Best,     // the widest the processor has
    Avx512,   // 512-bit vectors with byte permutes and bit-matrix transforms
    Avx2,     // 256-bit vectors
    Portable, // no vector extension beyond the compiler's baseline
};

// Rows handed to a kernel.
struct TGreyRowJob
{
    const quint32* Row = nullptr; // the first row: R ARGB dots, padded with the background
    qint64 RowStride = 0;         // dots from one row's start to the next's
    int Rows = 0;                 // rows to pack
    int R = 0;                    // dots in a row, a multiple of 16
    quint32 Background = 0;       // ARGB of dots that light nothing
    const quint8* Levels = nullptr; // 256 gamma-corrected levels, one per channel value
    int Colors = 0;               // colours written (red, green, blue): 1 to 3
    int GreyBits = 0;             // 5 or 8
    int Kind = 0;                 // colour planes per grey bit (the colour kind)
    qint64 PlaneWords = 0;        // words of one plane
    quint16* Out = nullptr;       // the first row's first word in the first plane; the
                                  // rows follow each other in every plane
};

namespace GreyRowKernels
{
// Whether the processor (and this build) can run AKernel. Best and Portable
// always can.
bool Available(TDotPackKernel AKernel);

// The kernel that runs when ARequested is asked for: ARequested itself when
// available, otherwise the next narrower one that is.
TDotPackKernel Resolve(TDotPackKernel ARequested);

// Writes plane (k x Kind + c) of the rows for every grey bit k and colour
// c < Colors with AKernel, which must be Available, and returns true; returns
// false, writing nothing, for the portable kernel (its caller packs the rows).
bool Pack(TDotPackKernel AKernel, const TGreyRowJob& AJob);
} // namespace GreyRowKernels
