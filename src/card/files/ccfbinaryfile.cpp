/*
 * Writes the screen's program catalogue: a 16-bit program count, then one 52-byte record per
 * program. Each record holds the program's schedule and the names of its program and background
 * files. The body length is fixed in the constructor from the program count, and WriteBody counts
 * again. The screen's program list must therefore not change between the two.
 */
#include "card/files/ccfbinaryfile.h"

#include "card/files/records/datastructbinarywriter.h"
#include "common/buffers/ibuffer.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/screen/cardvalues.h"
#include "model/screen/ledfactory.h"

namespace {

int ProgramCount(const TLedFactory* AScreen)
{
    // A null screen, or a screen without a program list, counts as zero programs, giving a body of
    // just the 2-byte count.
    return AScreen && AScreen->Programs() ? AScreen->Programs()->Count() : 0;
}

} // namespace

CCFBinaryFile::CCFBinaryFile(const TLedFactory* AScreen) : BinaryFileBase("CCF"), FScreen(AScreen)
{
    // The count takes 2 bytes, plus 52 per program: three programs give 158 bytes, or 168 with the
    // header.
    SetBodyLength(2 + 52 * ProgramCount(AScreen));
}

QString CCFBinaryFile::ProgramFileName(int AIndex)
{
    return QStringLiteral("s_p%1.pcf").arg(AIndex);
}

QString CCFBinaryFile::BackgroundFileName(int AIndex)
{
    return QStringLiteral("s_p%1_b.bcf").arg(AIndex);
}

QStringList CCFBinaryFile::ProgramFileNames() const
{
    QStringList Names;
    for (int I = 0; I < ProgramCount(FScreen); ++I)
        Names.append(ProgramFileName(I));
    return Names;
}

QStringList CCFBinaryFile::BackgroundFileNames() const
{
    QStringList Names;
    for (int I = 0; I < ProgramCount(FScreen); ++I)
        Names.append(BackgroundFileName(I));
    return Names;
}

SCHEDULEPARADCB CCFBinaryFile::MakeSchedule(const TProgramInfo& AProgram)
{
    SCHEDULEPARADCB Schedule;
    const quint8 Mode = GetProgramCardPlayMode(AProgram);
    int Flags = Mode;
    // Mode 1 adds 0x4000, and also 0x8000 when the program uses dates. Mode 1 with dates gives
    // Flags 0xC001, which the qint16 cast keeps as the same bits in a negative value.
    if (Mode == 1) {
        Flags |= 0x4000;
        if (AProgram.UseDate())
            Flags |= 0x8000;
    }
    Schedule.Flags = qint16(Flags);
    // Mode 0 carries only a play time. Mode 2 carries both the date range and a play time. Mode 1
    // and any other mode carry only the date range.
    if (Mode == 0) {
        Schedule.SetPlayTime(GetProgramCardPlayTime(AProgram));
        return Schedule;
    }
    const quint8 WeekDays = GetProgramCardWeekDays(AProgram);
    // Each bound is made from one date-time passed twice, together with the same week-day mask.
    Schedule.SetDateTimes(DATETIMEPARADCB::Create(WeekDays, AProgram.StartDateTime(), AProgram.StartDateTime()),
                          DATETIMEPARADCB::Create(WeekDays, AProgram.EndDateTime(), AProgram.EndDateTime()));
    if (Mode == 2)
        Schedule.SetPlayTime(GetProgramCardPlayTime(AProgram));
    return Schedule;
}

void CCFBinaryFile::WriteProgram(IBuffer& ABuffer, const TProgramInfo& AProgram, int AIndex)
{
    DataStructBinaryWriter::WriteSchedule(ABuffer, MakeSchedule(AProgram));
    DataStructBinaryWriter::WriteName(ABuffer, ProgramFileName(AIndex));
    DataStructBinaryWriter::WriteName(ABuffer, BackgroundFileName(AIndex));
}

void CCFBinaryFile::WriteBody(IBuffer& ABuffer)
{
    const int Count = ProgramCount(FScreen);
    // Count is the same ProgramCount the constructor used, so the records written match BodyLength
    // while the program list is unchanged.
    ABuffer.PutInt16(Count);
    for (int I = 0; I < Count; ++I)
        WriteProgram(ABuffer, *FScreen->Programs()->GetItem(I), I);
}

void CCFBinaryFile::ReadBody(IBuffer&)
{
    RaiseSystemNotImplemented();
}
