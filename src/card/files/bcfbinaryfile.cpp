#include "card/files/bcfbinaryfile.h"

#include "card/files/cardfilemessages.h"
#include "card/files/datastructbinarywriter.h"
#include "card/matrix/matrixtype.h"
#include "card/matrix/typematrixpickermanager.h"
#include "common/classregistry.h"
#include "common/ibuffer.h"
#include "common/loghandler.h"
#include "model/program/programinfo.h"
#include "model/screen/cardvalues.h"
#include "model/screen/monitorinfo.h"

BCFBinaryFile::BCFBinaryFile(const DynamicBinaryMatrixInfo& AInfo) : BinaryFileBase("BCF"), FInfo(&AInfo)
{
    SetBodyLength(AInfo.BodyLength);
}

std::unique_ptr<BCFBinaryFile> BCFBinaryFile::ForProgram(const TProgramInfo& AProgram, const TMonitorInfo& AMonitor)
{
    if (!AProgram.EnabledDynamicBackground())
        return nullptr;
    TypeMatrixPickerManager& Picker = GetTypeMatrixPickerManager();
    if (!TClassRegistry<IMatrix>::Instance().IsRegistered(GetMatrixClassName(MatrixType::mtDynamicBackground))) {
        TLogHandler::Log(CardFileMessages::BackgroundSkipped(AProgram.Name()));
        return nullptr;
    }
    std::unique_ptr<BinaryMatrixInfo> Info =
        Picker.Render(MatrixType::mtDynamicBackground, &AProgram, GetScreenCardColorCode(AMonitor),
                      AMonitor.GetBounds(), &AMonitor);
    auto* Dynamic = dynamic_cast<DynamicBinaryMatrixInfo*>(Info.get());
    if (!Dynamic)
        return nullptr;
    Info.release();
    auto File = std::make_unique<BCFBinaryFile>(*Dynamic);
    File->FOwnedInfo.reset(Dynamic);
    return File;
}

void BCFBinaryFile::WriteBody(IBuffer& ABuffer)
{
    const DynamicBinaryMatrixInfo& Info = *FInfo;
    ABuffer.PutInt16(0);
    ABuffer.PutInt16(Info.FrameCount);
    ABuffer.PutInt16(int(Info.ElementRecords.size()));
    ABuffer.PutInt16(int(Info.IconRecords.size()));
    ABuffer.PutByte(Info.Speed);
    ABuffer.PutByte(0);
    const int ElementTableAt = WritePlaceholder(ABuffer, 1);
    const int IconTableAt = WritePlaceholder(ABuffer, 1);

    PatchOffset(ABuffer, ElementTableAt);
    QList<int> ElementStarts;
    for (const ELEMENTPARADCB& Element : Info.ElementRecords) {
        ElementStarts.append(ABuffer.Position());
        DataStructBinaryWriter::WriteElement(ABuffer, Element);
    }
    PatchOffset(ABuffer, IconTableAt);
    QList<int> IconStarts;
    for (const ICOPARADCB& Icon : Info.IconRecords) {
        IconStarts.append(ABuffer.Position());
        DataStructBinaryWriter::WriteIcon(ABuffer, Icon);
    }
    for (qsizetype K = 0; K < ElementStarts.size(); ++K) {
        PatchOffset(ABuffer, ElementStarts.at(K));
        if (K < Info.LocusLists.size())
            for (const LOCUSPARADCB& Step : Info.LocusLists.at(K))
                DataStructBinaryWriter::WriteLocus(ABuffer, Step);
    }
    // The icons' dot words, each pointed at by its icon record.
    TDotWordLists Dots = Info.IconDots;
    Dots.resize(size_t(IconStarts.size()));
    WriteWordListsWithOffsets(ABuffer, IconStarts, nullptr, Dots);
}

void BCFBinaryFile::ReadBody(IBuffer&)
{
    RaiseNotImplemented();
}
