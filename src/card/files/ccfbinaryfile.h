// "ALL.ccf": the program catalogue of a screen: for each program, when it
// plays and the names of its program file and background file.
#pragma once

#include "card/files/binaryfilebase.h"

#include <QStringList>

class TLedFactory;
class TProgramInfo;

class CCFBinaryFile : public BinaryFileBase
{
public:
    // AScreen is not owned. The file names of every program are known from
    // here on (ProgramFileNames, BackgroundFileNames).
    explicit CCFBinaryFile(const TLedFactory* AScreen);

    // "s_p%d.pcf" and "s_p%d_b.bcf" of program AIndex (from 0, in the
    // screen's program order).
    static QString ProgramFileName(int AIndex);
    static QString BackgroundFileName(int AIndex);
    QStringList ProgramFileNames() const;
    QStringList BackgroundFileNames() const;

    // The schedule of a program: the card play mode in Flags (timed: also
    // 0x4000, with dates 0x8000), and in Times its play time or its start
    // and end.
    static SCHEDULEPARADCB MakeSchedule(const TProgramInfo& AProgram);
    // One program's 52 bytes.
    static void WriteProgram(IBuffer& ABuffer, const TProgramInfo& AProgram, int AIndex);

protected:
    void WriteBody(IBuffer& ABuffer) override;
    void ReadBody(IBuffer& ABuffer) override;

private:
    const TLedFactory* FScreen;
};
