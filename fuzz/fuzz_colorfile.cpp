// The colour file of a rich text's colour runs (a file of the project). The
// harness sets the two check bytes so that every input passes them and the
// fuzzer works on the counts, records and bitmap blocks behind them.
#include "common/colour/listricheditledcolor.h"

#include "fuzzsupport.h"

#include <QImage>

namespace {

// Makes the XOR over the even offsets and over the odd offsets 0.
QByteArray Balanced(QByteArray ABytes)
{
    if (ABytes.size() < 2)
        return ABytes;
    char Even = 0, Odd = 0;
    for (qsizetype I = 2; I < ABytes.size(); ++I)
        (I % 2 ? Odd : Even) ^= ABytes[I];
    ABytes[0] = Even;
    ABytes[1] = Odd;
    return ABytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartApplication();
    FuzzSupport::WriteSeedsAndExitWhenAsked([](const FuzzSupport::TSeedWriter& Seed) {
        QImage Pattern(4, 4, QImage::Format_RGB32);
        Pattern.fill(Qt::red);
        TListRichEditLedColor Runs;
        for (int I = 0; I < 3; ++I) {
            auto* Run = new TRichEditLedColor;
            Run->Info.StartIndex = I * 4;
            Run->Info.EndIndex = I * 4 + 3;
            Run->Info.FontName = QStringLiteral("Arial");
            TSignLedColor Color;
            Color.Color = 0x0000FF;
            if (I == 1)
                Color.Bitmap = Pattern;
            Color.IsRandom = I == 2 ? 1 : 0;
            Run->SetLedColor(Color);
            Runs.Add(Run);
        }
        const QString File = FuzzSupport::ScratchFile({}, QStringLiteral(".col"));
        Runs.SaveToFile(File);
        QFile Saved(File);
        if (Saved.open(QIODevice::ReadOnly))
            Seed(QStringLiteral("runs.col"), Saved.readAll());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TListRichEditLedColor Runs;
    try {
        Runs.LoadFromFile(FuzzSupport::ScratchFile(Balanced(FuzzSupport::Bytes(Data, Size)), QStringLiteral(".col")));
    } catch (const EColorFileError&) {
    }
    return 0;
}
