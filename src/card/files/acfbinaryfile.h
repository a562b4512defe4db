// An area file "p%d_r%d.acf": one region of a program. The kinds of area
// derive from it; each writes its body from the matrix info of its region
// (not owned) and takes the info's body length as its own.
#pragma once

#include "card/files/binaryfilebase.h"

class ACFBinaryFile : public BinaryFileBase
{
public:
    ACFBinaryFile();

protected:
    void WriteBody(IBuffer& ABuffer) override;
    void ReadBody(IBuffer& ABuffer) override;
};
