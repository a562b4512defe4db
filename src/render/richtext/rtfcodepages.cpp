/*
 * Maps RTF font charsets to code pages and back through one shared table, names the Qt converter
 * for each code page, and converts bytes and single characters with those converters. Decode
 * always returns text: it falls back to windows-1252, then to Latin-1. EncodeChar returns empty
 * bytes for any character it cannot map exactly, and it checks this by decoding its own output
 * through Decode.
 */
#include "render/richtext/rtfcodepages.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

struct TCharsetCodePage
{
    int Charset;
    int CodePage;
};

// Font charsets of RTF and Windows with the code page of their text.
constexpr TCharsetCodePage CharsetTable[] = {
    {0, 1252},   {2, 1252},   {77, 10000}, {128, 932},  {129, 949},  {134, 936},
    {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
    {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}, {254, 437},  {255, 850},
};

} // namespace

int RtfCodePages::CharsetToCodePage(int Charset, int DocumentCodePage)
{
    // A linear scan where the first match wins; charset 1 and every unlisted charset fall through
    // to the document code page.
    for (const TCharsetCodePage& Entry : CharsetTable)
        if (Entry.Charset == Charset)
            return Entry.CodePage;
    return DocumentCodePage;
}

int RtfCodePages::CodePageToCharset(int CodePage)
{
    // Code page 1252 answers 0 at once, and the loop skips charset 2, so no code page maps back to
    // the symbol charset. For example, 936 gives 134, and 65001, which has no entry, gives 0.
    if (CodePage == 1252)
        return 0;
    for (const TCharsetCodePage& Entry : CharsetTable)
        if (Entry.CodePage == CodePage && Entry.Charset != 2)
            return Entry.Charset;
    return 0;
}

const char* RtfCodePages::ConverterName(int CodePage)
{
    switch (CodePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 874: return "windows-874";
    case 932: return "windows-31j";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1252: return "windows-1252";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    // GB18030 and UTF-8 have converter names but no charset in the table, so no listed charset
    // yields them.
    case 54936: return "GB18030";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

bool RtfCodePages::IsSupported(int CodePage)
{
    const char* Name = ConverterName(CodePage);
    // This needs both a known name and a converter that this Qt build can open.
    return Name && QStringDecoder(Name).isValid();
}

QString RtfCodePages::Decode(const QByteArray& Bytes, int CodePage)
{
    const char* Name = ConverterName(CodePage);
    QStringDecoder Decoder(Name ? Name : "windows-1252");
    if (!Decoder.isValid())
        Decoder = QStringDecoder("windows-1252");
    if (!Decoder.isValid())
        return QString::fromLatin1(Bytes);
    return Decoder.decode(Bytes);
}

QByteArray RtfCodePages::EncodeChar(QStringView Char, int CodePage)
{
    const char* Name = ConverterName(CodePage);
    if (!Name)
        return {};
    QStringEncoder Encoder(Name);
    if (!Encoder.isValid())
        return {};
    QByteArray Bytes = Encoder.encode(Char);
    // A converter error or empty output counts as not representable.
    if (Encoder.hasError() || Bytes.isEmpty())
        return {};
    // Converters may map a character to a near look-alike; only an exact
    // round trip counts as representable.
    if (Decode(Bytes, CodePage) != Char)
        return {};
    return Bytes;
}
