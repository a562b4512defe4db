#include "card/matrix/packing/greyrowkernels.h"

#include "card/matrix/packing/dotwords.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LEDSIGN_X86_KERNELS 1
#endif

namespace GreyRowKernels
{

#if defined(LEDSIGN_X86_KERNELS)

bool Available(TDotPackKernel AKernel)
{
    static const bool Wide = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("gfni");
    static const bool Avx2 = __builtin_cpu_supports("avx2");
    switch (AKernel) {
    case TDotPackKernel::Avx512:
        return Wide;
    case TDotPackKernel::Avx2:
        return Avx2;
    default:
        return true;
    }
}

// GCC 12 warns about the undefined upper lanes its own AVX-512 headers use.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace {

// Swaps qword index bits with vector index bits: afterwards qword q of
// vector v holds what qword v of vector q held.
__attribute__((target("avx512f"), always_inline)) inline void TransposeQwords(__m512i (&AT)[8])
{
#pragma GCC unroll 4
    for (int I = 0; I < 8; I += 2) {
        const __m512i Low = _mm512_unpacklo_epi64(AT[I], AT[I + 1]);
        AT[I + 1] = _mm512_unpackhi_epi64(AT[I], AT[I + 1]);
        AT[I] = Low;
    }
    const __m512i First = _mm512_setr_epi64(0, 1, 8, 9, 4, 5, 12, 13);
    const __m512i Second = _mm512_setr_epi64(2, 3, 10, 11, 6, 7, 14, 15);
#pragma GCC unroll 4
    for (int J = 0; J < 4; ++J) {
        const int I = J + (J & 2); // 0, 1, 4, 5
        const __m512i Low = _mm512_permutex2var_epi64(AT[I], First, AT[I + 2]);
        AT[I + 2] = _mm512_permutex2var_epi64(AT[I], Second, AT[I + 2]);
        AT[I] = Low;
    }
#pragma GCC unroll 4
    for (int I = 0; I < 4; ++I) {
        const __m512i Low = _mm512_shuffle_i64x2(AT[I], AT[I + 4], 0x44);
        AT[I + 4] = _mm512_shuffle_i64x2(AT[I], AT[I + 4], 0xEE);
        AT[I] = Low;
    }
}

struct alignas(64) TByteIndex
{
    quint8 Bytes[64];
};

// Byte 8k + j of a plane-ordered block comes from byte 8j + k of the transposed levels.
constexpr TByteIndex MakePlaneOrder()
{
    TByteIndex Index{};
    for (int I = 0; I < 64; ++I)
        Index.Bytes[I] = quint8(8 * (I % 8) + I / 8);
    return Index;
}

// Byte 4i + 2 (red), + 1 (green), + 0 (blue) of the 32 dots of two vectors.
constexpr TByteIndex MakeChannelBytes(int AColor)
{
    TByteIndex Index{};
    for (int I = 0; I < 64; ++I)
        Index.Bytes[I] = quint8((4 * (I % 32) + 2 - AColor) & 0x7F);
    return Index;
}

constexpr TByteIndex PlaneOrder = MakePlaneOrder();
constexpr TByteIndex ChannelBytes[3] = {MakeChannelBytes(0), MakeChannelBytes(1), MakeChannelBytes(2)};

// The level of each byte of AValues: sixteen 16-entry lookups, one per value
// of the upper four bits, then picked by bit 4, 5, 6 and 7 in turn (a blend
// reads each byte's top bit).
__attribute__((target("avx2"), always_inline)) inline __m256i LookupLevels(const __m256i (&ATables)[16],
                                                                           __m256i AValues)
{
    const __m256i Low = _mm256_and_si256(AValues, _mm256_set1_epi8(0x0F));
    __m256i Level[16];
#pragma GCC unroll 16
    for (int H = 0; H < 16; ++H)
        Level[H] = _mm256_shuffle_epi8(ATables[H], Low);
    const __m256i Bit4 = _mm256_slli_epi16(AValues, 3);
#pragma GCC unroll 8
    for (int I = 0; I < 8; ++I)
        Level[I] = _mm256_blendv_epi8(Level[2 * I], Level[2 * I + 1], Bit4);
    const __m256i Bit5 = _mm256_slli_epi16(AValues, 2);
#pragma GCC unroll 4
    for (int I = 0; I < 4; ++I)
        Level[I] = _mm256_blendv_epi8(Level[2 * I], Level[2 * I + 1], Bit5);
    const __m256i Bit6 = _mm256_add_epi8(AValues, AValues);
    Level[0] = _mm256_blendv_epi8(Level[0], Level[1], Bit6);
    Level[1] = _mm256_blendv_epi8(Level[2], Level[3], Bit6);
    Level[0] = _mm256_blendv_epi8(Level[0], Level[1], AValues);
    return Level[0];
}

// Four dots at ALow into lane 0 and four at AHigh into lane 1; with AHalf
// lane 1 stays zero (it would lie beyond the row).
__attribute__((target("avx2"), always_inline)) inline __m256i LoadLanes(const quint32* ALow, const quint32* AHigh,
                                                                        bool AHalf)
{
    const __m128i Low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ALow));
    if (AHalf)
        return _mm256_zextsi128_si256(Low);
    const __m128i High = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AHigh));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(Low), High, 1);
}

// The constants of the wide kernel, loaded once per call.
struct TWideConstants
{
    __m512i Lut[4];     // the 256 levels in four 64-byte quarters
    __m512i Background; // the background's ARGB in every dot
    __m512i ToPlanes;   // PlaneOrder
    __m512i Units;      // the unit bit matrix of the bit transposes
    __m512i Channel[3]; // ChannelBytes
};

// Eight 64-dot blocks, 512 dots from ADots, into one 64-byte line per grey
// bit and colour: the line of bit k and colour c at AOut + k x ABitStep +
// c x AColorStep (in words). Per block and colour the colour's bytes are
// cut out of the dots, looked up in the level table and cleared on
// background dots; one affine bit transform turns each eight levels into
// eight grey-bit bytes and one byte permutation gathers them plane by plane
// (quadword k: the eight bytes of grey bit k). The eight blocks are then
// transposed by quadwords so that every plane gets one whole line, written
// with a single store.
__attribute__((target("avx512f,avx512bw,avx512vbmi,gfni"), always_inline)) inline void
PackWideGroup(const TWideConstants& AC, const quint32* ADots, int AColors, int AGreyBits, quint16* AOut,
              qint64 ABitStep, qint64 AColorStep)
{
    __mmask64 Keep[8];
#pragma GCC unroll 8
    for (int B = 0; B < 8; ++B) {
        quint64 Mask = 0;
#pragma GCC unroll 4
        for (int Q = 0; Q < 4; ++Q)
            Mask |= quint64(_mm512_cmpneq_epi32_mask(_mm512_loadu_si512(ADots + 64 * B + 16 * Q), AC.Background))
                    << (16 * Q);
        Keep[B] = Mask;
    }
    for (int C = 0; C < AColors; ++C) {
        const __m512i Channel = AC.Channel[C];
        __m512i T[8];
#pragma GCC unroll 8
        for (int B = 0; B < 8; ++B) {
            const quint32* Dots = ADots + 64 * B;
            // The colour's byte of 32 dots from each pair of dot vectors.
            const __m512i First =
                _mm512_permutex2var_epi8(_mm512_loadu_si512(Dots), Channel, _mm512_loadu_si512(Dots + 16));
            const __m512i Second =
                _mm512_permutex2var_epi8(_mm512_loadu_si512(Dots + 32), Channel, _mm512_loadu_si512(Dots + 48));
            const __m512i Bytes = _mm512_inserti64x4(First, _mm512_castsi512_si256(Second), 1);
            const __m512i Low = _mm512_permutex2var_epi8(AC.Lut[0], Bytes, AC.Lut[1]);
            const __m512i High = _mm512_permutex2var_epi8(AC.Lut[2], Bytes, AC.Lut[3]);
            const __m512i Levels =
                _mm512_maskz_mov_epi8(Keep[B], _mm512_mask_blend_epi8(_mm512_movepi8_mask(Bytes), Low, High));
            T[B] = _mm512_permutexvar_epi8(AC.ToPlanes, _mm512_gf2p8affine_epi64_epi8(AC.Units, Levels, 0));
        }
        TransposeQwords(T);
        // T[k] now holds grey bit k of the 512 dots in dot order.
        quint16* Line = AOut + C * AColorStep;
#pragma GCC unroll 8
        for (int K = 0; K < 8; ++K)
            if (K < AGreyBits)
                _mm512_storeu_si512(Line + K * ABitStep, T[K]);
    }
}

// Writes the rows into AOut as PackWideGroup does, row r at AOut + r x R / 16.
__attribute__((target("avx2"))) void PackAvx2(const TGreyRowJob& AJob, quint16* AOut, qint64 ABitStep,
                                                     qint64 AColorStep, int AFrom = 0);

__attribute__((target("avx512f,avx512bw,avx512vbmi,gfni"))) void PackAvx512(const TGreyRowJob& AJob, quint16* AOut,
                                                                          qint64 ABitStep, qint64 AColorStep)
{
    TWideConstants Constants;
    for (int I = 0; I < 4; ++I)
        Constants.Lut[I] = _mm512_loadu_si512(AJob.Levels + 64 * I);
    Constants.Background = _mm512_set1_epi32(int(AJob.Background));
    Constants.ToPlanes = _mm512_load_si512(PlaneOrder.Bytes);
    // With the levels as the bit matrix, byte k of each result quadword
    // holds bit k of the eight levels, the first dot on top.
    Constants.Units = _mm512_set1_epi64(qint64(0x8040201008040201ll));
    for (int C = 0; C < 3; ++C)
        Constants.Channel[C] = _mm512_load_si512(ChannelBytes[C].Bytes);

    const int Whole = AJob.R / 512 * 512;
    const int Rest = AJob.R - Whole;
    // The rest of the row goes through the 32-dot kernel (same words)
    // rather than a group of 512 padded with the background.
    const bool RestInGroups = Rest % 16 == 0 && __builtin_cpu_supports("avx2");
    for (int Y = 0; Y < AJob.Rows; ++Y) {
        const quint32* Row = AJob.Row + Y * AJob.RowStride;
        quint16* Out = AOut + qint64(Y) * (AJob.R / 16);
        for (int X = 0; X < Whole; X += 512)
            PackWideGroup(Constants, Row + X, AJob.Colors, AJob.GreyBits, Out + X / 16, ABitStep, AColorStep);
        if (Rest == 0 || RestInGroups)
            continue;
        // The row's last dots, padded with the background to a whole group and
        // packed into lines of their own, of which the words in the row are copied.
        alignas(64) quint32 Dots[512];
        std::copy_n(Row + Whole, Rest, Dots);
        std::fill(Dots + Rest, Dots + 512, AJob.Background);
        alignas(64) quint16 Lines[8][3][32];
        PackWideGroup(Constants, Dots, AJob.Colors, AJob.GreyBits, &Lines[0][0][0], 3 * 32, 32);
        for (int K = 0; K < AJob.GreyBits; ++K)
            for (int C = 0; C < AJob.Colors; ++C)
                std::copy_n(Lines[K][C], Rest / 16, Out + K * ABitStep + C * AColorStep + Whole / 16);
    }
    if (Rest != 0 && RestInGroups)
        PackAvx2(AJob, AOut, ABitStep, AColorStep, Whole);
}
#pragma GCC diagnostic pop

// Per 32 dots: the dots are loaded so that, after one in-lane byte shuffle
// and two rounds of unpacking, each colour's bytes lie in one vector, every
// eight dots in reverse order; the background flag rides along in the alpha
// byte. After the level look-up each grey bit of the 32 dots is then one
// byte-mask instruction: bit 8n + j is byte 8n + j's top bit, dot 8n + 7 - j.
// The dots from column AFrom (a multiple of 32) to the row's end.
__attribute__((target("avx2"))) void PackAvx2(const TGreyRowJob& AJob, quint16* AOut, qint64 ABitStep,
                                                     qint64 AColorStep, int AFrom)
{
    __m256i Tables[16];
    for (int H = 0; H < 16; ++H)
        Tables[H] =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(AJob.Levels + 16 * H)));
    const __m256i Background = _mm256_set1_epi32(int(AJob.Background));
    const __m256i AlphaBytes = _mm256_set1_epi32(int(0xFF000000u));
    // Dwords of a lane after the shuffle: blue, green, red, background flag,
    // each of the lane's four dots last to first.
    const __m256i ByChannel = _mm256_setr_epi8(12, 8, 4, 0, 13, 9, 5, 1, 14, 10, 6, 2, 15, 11, 7, 3, //
                                               12, 8, 4, 0, 13, 9, 5, 1, 14, 10, 6, 2, 15, 11, 7, 3);
    const int Colors = AJob.Colors;
    const int Bits = AJob.GreyBits;
    const __m128i ToTop = _mm_cvtsi32_si128(8 - Bits);
    for (int Y = 0; Y < AJob.Rows; ++Y) {
        const quint32* Row = AJob.Row + Y * AJob.RowStride;
        quint8* Out = reinterpret_cast<quint8*>(AOut + qint64(Y) * (AJob.R / 16));
        for (int X = AFrom; X < AJob.R; X += 32) {
            const quint32* Dots = Row + X;
            // Lane 0 takes dots 0 .. 15, lane 1 dots 16 .. 31, each eight in reverse order.
            const bool Half = X + 16 >= AJob.R;
            __m256i V[4] = {LoadLanes(Dots + 4, Dots + 20, Half), LoadLanes(Dots, Dots + 16, Half),
                            LoadLanes(Dots + 12, Dots + 28, Half), LoadLanes(Dots + 8, Dots + 24, Half)};
#pragma GCC unroll 4
            for (int I = 0; I < 4; ++I) {
                V[I] = _mm256_blendv_epi8(V[I], _mm256_cmpeq_epi32(V[I], Background), AlphaBytes);
                V[I] = _mm256_shuffle_epi8(V[I], ByChannel);
            }
            const __m256i T0 = _mm256_unpacklo_epi32(V[0], V[1]);
            const __m256i T1 = _mm256_unpackhi_epi32(V[0], V[1]);
            const __m256i T2 = _mm256_unpacklo_epi32(V[2], V[3]);
            const __m256i T3 = _mm256_unpackhi_epi32(V[2], V[3]);
            const __m256i Dropped = _mm256_unpackhi_epi64(T1, T3);
            const __m256i Channels[3] = {_mm256_unpacklo_epi64(T1, T3), _mm256_unpackhi_epi64(T0, T2),
                                         _mm256_unpacklo_epi64(T0, T2)}; // red, green, blue
#pragma GCC unroll 3
            for (int C = 0; C < 3; ++C) {
                if (C >= Colors)
                    break;
                __m256i L = _mm256_andnot_si256(Dropped, LookupLevels(Tables, Channels[C]));
                L = _mm256_sll_epi16(L, ToTop); // the levels' top bit into each byte's top bit
                quint8* Top = Out + (qint64(Bits - 1) * ABitStep + C * AColorStep) * 2 + X / 8;
#pragma GCC unroll 8
                for (int J = 0; J < 8; ++J) {
                    if (J >= Bits)
                        break;
                    const quint32 Mask = quint32(_mm256_movemask_epi8(L));
                    if (Half)
                        std::memcpy(Top - J * ABitStep * 2, &Mask, 2);
                    else
                        std::memcpy(Top - J * ABitStep * 2, &Mask, 4);
                    L = _mm256_add_epi8(L, L);
                }
            }
        }
    }
}

} // namespace

bool Pack(TDotPackKernel AKernel, const TGreyRowJob& AJob)
{
    if (AKernel != TDotPackKernel::Avx512 && AKernel != TDotPackKernel::Avx2)
        return false;
    // The kernels write into a small staging area, plane by plane with the
    // rows one after the other, whose planes are then copied out whole: the
    // planes of the result lie far apart (often a multiple of the cache's way
    // size), and short writes to all of them in turn would keep evicting each
    // other's lines. The staged planes are a line longer than their words, so
    // that they do not fall on the same cache sets.
    const qint64 RowWords = AJob.R / 16;
    const qint64 Words = RowWords * AJob.Rows;
    const qint64 Span = Words + 32;
    thread_local TDotWords Stage;
    Stage.resize(size_t(Span * AJob.GreyBits * AJob.Colors));
    const qint64 BitStep = Span * AJob.Colors;
    if (AKernel == TDotPackKernel::Avx512)
        PackAvx512(AJob, Stage.data(), BitStep, Span);
    else
        PackAvx2(AJob, Stage.data(), BitStep, Span);
    for (int K = 0; K < AJob.GreyBits; ++K)
        for (int C = 0; C < AJob.Colors; ++C)
            std::memcpy(AJob.Out + (qint64(K) * AJob.Kind + C) * AJob.PlaneWords, Stage.data() + K * BitStep + C * Span,
                        size_t(Words) * 2);
    return true;
}

#else

bool Available(TDotPackKernel AKernel)
{
    return AKernel == TDotPackKernel::Best || AKernel == TDotPackKernel::Portable;
}

bool Pack(TDotPackKernel, const TGreyRowJob&)
{
    return false; // no vector kernel in this build
}

#endif

TDotPackKernel Resolve(TDotPackKernel ARequested)
{
    static const TDotPackKernel Order[] = {TDotPackKernel::Avx512, TDotPackKernel::Avx2, TDotPackKernel::Portable};
    bool Reached = ARequested == TDotPackKernel::Best;
    for (TDotPackKernel Kernel : Order) {
        Reached = Reached || Kernel == ARequested;
        if (Reached && Available(Kernel))
            return Kernel;
    }
    return TDotPackKernel::Portable;
}

} // namespace GreyRowKernels
