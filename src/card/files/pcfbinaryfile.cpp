/*
 * Builds one program's card file. The constructor renders the program's border once through the
 * matrix picker and keeps the result, using an empty info when nothing is rendered. The body
 * length is the rendered body plus 16 bytes per region. WriteBody puts the region count, the
 * border, one area-file name per region and then the border frames, which are patched back to the
 * border record. Area names come from AreaFileName, which is also used for the area files
 * themselves, so the names listed here match the files.
 */
#include "card/files/pcfbinaryfile.h"

#include "card/files/records/datastructbinarywriter.h"
#include "card/matrix/typematrixpickermanager.h"
#include "common/buffers/ibuffer.h"
#include "model/program/programinfo.h"
#include "model/screen/cardvalues.h"
#include "model/screen/monitorinfo.h"

#include <limits>

PCFBinaryFile::PCFBinaryFile(const TProgramInfo* AProgram, int AProgramIndex, const TMonitorInfo* AMonitor,
                             const TColorFilterSettings& AFilter)
    : BinaryFileBase("PCF"), FProgram(AProgram), FProgramIndex(AProgramIndex)
{
    FInfo = GetTypeMatrixPickerManager().Render(MatrixType::mtProgram, AProgram, GetScreenCardColorCode(*AMonitor),
                                                AMonitor->GetBounds(), AMonitor, AFilter);
    // A null render result is replaced by an empty info so that Info() and WriteBody can always
    // dereference FInfo.
    if (!FInfo)
        FInfo = std::make_unique<BinaryMatrixInfo>();
    // The length is widened to 64 bits before the clamp; for example, a body of 1000 with 3
    // regions gives 1000 + 48 = 1048, and anything above the int32 maximum is cut to that maximum.
    SetBodyLength(qint32(qMin<qint64>(qint64(FInfo->BodyLength) + 16 * qint64(RegionCount()),
                                      std::numeric_limits<qint32>::max())));
}

PCFBinaryFile::~PCFBinaryFile() = default;

QString PCFBinaryFile::AreaFileName(int AProgram, int ARegion)
{
    // For example, program 2, region 5 gives "p2_r5.acf".
    return QStringLiteral("p%1_r%2.acf").arg(AProgram).arg(ARegion);
}

QStringList PCFBinaryFile::AreaFileNames() const
{
    QStringList Names;
    for (int R = 0; R < RegionCount(); ++R)
        Names.append(AreaFileName(FProgramIndex, R));
    return Names;
}

int PCFBinaryFile::RegionCount() const
{
    // A null program or region list counts as zero regions, so the file then holds a count of 0,
    // the border and no names.
    return FProgram && FProgram->Regions() ? FProgram->Regions()->Count() : 0;
}

void PCFBinaryFile::WriteBody(IBuffer& ABuffer)
{
    const int Count = RegionCount();
    ABuffer.PutInt16(Count);
    // The position of the border record is taken before it is written, so that it can be patched
    // once the names are out and point at the frames that follow them.
    const int BorderAt = ABuffer.Position();
    DataStructBinaryWriter::WriteBorder(ABuffer, FInfo->Border);
    for (int R = 0; R < Count; ++R)
        DataStructBinaryWriter::WriteName(ABuffer, AreaFileName(FProgramIndex, R));
    // Only now is the frames' position known, because the names sit between the border record and
    // the frames.
    PatchOffset(ABuffer, BorderAt);
    WriteWordLists(ABuffer, FInfo->BorderFrames);
}

void PCFBinaryFile::ReadBody(IBuffer&)
{
    RaiseNotImplemented();
}
