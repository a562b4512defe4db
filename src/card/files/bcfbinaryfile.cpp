/*
 * Writes a program's dynamic background file. ForProgram renders the background matrix and, when
 * the render yields dynamic info, keeps that info inside the file it returns. WriteBody writes the
 * frame and table counts, the speed and two table placeholders. WriteDynamicTables then writes the
 * tables and patches those placeholders. Reading the file is refused.
 */
#include "card/files/bcfbinaryfile.h"

#include "card/files/cardfilemessages.h"
#include "card/files/records/datastructbinarywriter.h"
#include "card/matrix/matrixtype.h"
#include "card/matrix/typematrixpickermanager.h"
#include "common/core/classregistry.h"
#include "common/buffers/ibuffer.h"
#include "common/log/loghandler.h"
#include "model/program/programinfo.h"
#include "model/screen/cardvalues.h"
#include "model/screen/monitorinfo.h"

BCFBinaryFile::BCFBinaryFile(const DynamicBinaryMatrixInfo& AInfo) : BinaryFileBase("BCF"), FInfo(&AInfo)
{
    // The body length comes from the rendered info, so Build's length check compares the written
    // body against it.
    SetBodyLength(AInfo.BodyLength);
}

std::unique_ptr<BCFBinaryFile> BCFBinaryFile::ForProgram(const TProgramInfo& AProgram, const TMonitorInfo& AMonitor,
                                                         const TColorFilterSettings& AFilter)
{
    if (!AProgram.EnabledDynamicBackground())
        return nullptr;
    TypeMatrixPickerManager& Picker = GetTypeMatrixPickerManager();
    // When no background matrix class is registered, nothing is rendered and a log line names the
    // program.
    if (!TClassRegistry<IMatrix>::Instance().IsRegistered(GetMatrixClassName(MatrixType::mtDynamicBackground))) {
        TLogHandler::Log(CardFileMessages::BackgroundSkipped(AProgram.Name()));
        return nullptr;
    }
    std::unique_ptr<BinaryMatrixInfo> Info =
        Picker.Render(MatrixType::mtDynamicBackground, &AProgram, GetScreenCardColorCode(AMonitor),
                      AMonitor.GetBounds(), &AMonitor, AFilter);
    // A render that yields no dynamic info gives no file.
    auto* Dynamic = dynamic_cast<DynamicBinaryMatrixInfo*>(Info.get());
    if (!Dynamic)
        return nullptr;
    // Ownership passes from Info to FOwnedInfo; FInfo, set by the constructor, already points at
    // the same object.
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
    ABuffer.PutInt16(TableCount(Info.ElementRecords.size(), "ElementRecords"));
    ABuffer.PutInt16(TableCount(Info.IconRecords.size(), "IconRecords"));
    ABuffer.PutByte(Info.Speed);
    ABuffer.PutByte(0);
    const int ElementTableAt = WritePlaceholder(ABuffer, 1);
    const int IconTableAt = WritePlaceholder(ABuffer, 1);

    WriteDynamicTables(ABuffer, Info, ElementTableAt, IconTableAt);
}

void BCFBinaryFile::ReadBody(IBuffer&)
{
    RaiseNotImplemented();
}
