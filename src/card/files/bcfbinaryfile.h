// "s_p%d_b.bcf": a program's dynamic background: its moving elements with
// their tracks, and the elements' pictures.
#pragma once

#include "card/files/binaryfilebase.h"
#include "card/matrix/binary/dynamicbinarymatrixinfo.h"

#include <memory>

class TMonitorInfo;
class TProgramInfo;

class BCFBinaryFile : public BinaryFileBase
{
public:
    // AInfo is not owned and must outlive the file.
    explicit BCFBinaryFile(const DynamicBinaryMatrixInfo& AInfo);

    // The background file of AProgram, or null: when its dynamic background
    // is off, or when its matrix makes nothing of it (the matrix, or its
    // absence, writes a line in the log saying why).
    static std::unique_ptr<BCFBinaryFile> ForProgram(const TProgramInfo& AProgram, const TMonitorInfo& AMonitor,
                                                     const TColorFilterSettings& AFilter);

    // What the file is written from (its LeftOut names the pictures that
    // could not be read).
    const DynamicBinaryMatrixInfo& Info() const { return *FInfo; }

protected:
    void WriteBody(IBuffer& ABuffer) override;
    void ReadBody(IBuffer& ABuffer) override;

private:
    std::unique_ptr<DynamicBinaryMatrixInfo> FOwnedInfo;
    const DynamicBinaryMatrixInfo* FInfo;
};
