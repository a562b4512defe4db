// "s_p%d.pcf": one program's file: its running border with the border
// frames, and the names of its area files.
#pragma once

#include "card/files/binaryfilebase.h"
#include "card/matrix/binary/binarymatrixinfo.h"

#include <QStringList>

#include <memory>

class TMonitorInfo;
class TProgramInfo;

class PCFBinaryFile : public BinaryFileBase
{
public:
    // Renders the program's border for AMonitor (not owned) through the
    // matrix picker and keeps the info. AProgramIndex is the program's
    // position in its screen's program list; AFilter the build's colour filter.
    PCFBinaryFile(const TProgramInfo* AProgram, int AProgramIndex, const TMonitorInfo* AMonitor,
                  const TColorFilterSettings& AFilter);
    ~PCFBinaryFile() override;

    // "p%d_r%d.acf" of region ARegion of program AProgram.
    static QString AreaFileName(int AProgram, int ARegion);
    QStringList AreaFileNames() const;
    const BinaryMatrixInfo& Info() const { return *FInfo; }

protected:
    void WriteBody(IBuffer& ABuffer) override;
    void ReadBody(IBuffer& ABuffer) override;

private:
    int RegionCount() const;

    const TProgramInfo* FProgram;
    int FProgramIndex;
    std::unique_ptr<BinaryMatrixInfo> FInfo;
};
