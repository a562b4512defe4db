/*
 * Builds and reads back the 68-byte body of a screen's hardware-settings file from a shared
 * TMonitorInfo, which is not owned and must outlive the file. WriteBody either lays the fields out
 * from the monitor's scan setting and network parameters, or, for a scan setting from a scan-file
 * pair, copies bytes 30 to 77 of that .SCF file. In the second case it then overwrites the
 * grey/colour, dot-frequency and line-blanking bytes with the screen's own values. ReadBody walks
 * the same layout: it updates the monitor's size, interlace, grey, colour, timing, network address
 * and scan-set index, and skips the scan fields.
 */
#include "card/files/scfbinaryfile.h"

#include "card/files/cardfilemessages.h"
#include "card/files/records/datastructbinarywriter.h"
#include "common/buffers/ibuffer.h"
#include "common/core/ledexception.h"
#include "common/config/scanfilepair.h"
#include "common/config/systemconfighandler.h"
#include "common/files/boundedread.h"
#include "common/files/regularfilereader.h"
#include "model/screen/cardvalues.h"
#include "model/screen/communicationparameter.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/networkparameterinfo.h"

#include <QDir>
#include <QFile>

namespace {

// Bit of the read-back flags: the scan-set index counts the scan files.
constexpr int ScanFileIndexFlag = 0x10;
// Added to the written bit-control word when FFlag is nonzero; for example, BitControl 3 becomes
// 0x403.
constexpr int GroupCardBit = 0x400;

// Reads the six bytes of one address field in order; BytesToIp then uses only the first four.
std::array<quint8, 6> GetAddress(IBuffer& ABuffer)
{
    std::array<quint8, 6> Bytes{};
    for (quint8& Byte : Bytes)
        Byte = ABuffer.GetByte();
    return Bytes;
}

} // namespace

SCFBinaryFile::SCFBinaryFile(TMonitorInfo* AMonitor, quint8 AFlag) : BinaryFileBase("SCF"), FMonitor(AMonitor), FFlag(AFlag)
{
    SetBodyLength(Length);
}

std::array<quint8, 6> SCFBinaryFile::IpToBytes(const QString& AText)
{
    std::array<quint8, 6> Bytes{};
    const QStringList Parts = AText.split(QLatin1Char('.'));
    for (int I = 0; I < Parts.size() && I < 6; ++I) {
        bool Ok = false;
        const int Value = Parts.at(I).trimmed().toInt(&Ok);
        // Each part is trimmed, so " 10" is accepted, while "256" or "x" raises an error quoting
        // the whole text.
        if (!Ok || Value < 0 || Value > 255)
            throw ELedException(CardFileMessages::BadAddress(AText));
        Bytes[size_t(I)] = quint8(Value);
    }
    return Bytes;
}

QString SCFBinaryFile::BytesToIp(const std::array<quint8, 6>& ABytes)
{
    return QStringLiteral("%1.%2.%3.%4").arg(ABytes[0]).arg(ABytes[1]).arg(ABytes[2]).arg(ABytes[3]);
}

quint8 SCFBinaryFile::GreyColorByte(const TMonitorInfo& AMonitor)
{
    // For example, grey code 3 and colour code 2 give 3 x 8 + 2 = 26; ReadBody splits it back with
    // & 7 and >> 3.
    return quint8(GreyLevelsToCardGreyCode(GetScreenGreyLevels(AMonitor)) * 8 + GetScreenCardColorCode(AMonitor));
}

void SCFBinaryFile::WriteBody(IBuffer& ABuffer)
{
    // The scan-file branch reads no network addresses, so a malformed address raises only in the
    // branch that builds the fields.
    if (FMonitor->ScanSet().IsScanFile()) {
        WriteScanFileBody(ABuffer);
        return;
    }
    const TScanSetInfo& ScanSet = FMonitor->ScanSet();
    const TNetWorkParameterInfo& Net = *FMonitor->CommunicationParameter()->NetWorkParameterInfo();
    // Addresses are checked before anything is written.
    const auto Ip = IpToBytes(Net.Ip());
    const auto Mask = IpToBytes(Net.SubnetMask());
    const auto Gateway = IpToBytes(Net.Gateway());
    // The body is 16 zero bytes, width, height, eight one-byte scan and timing fields, the
    // bit-control word, three 6-byte addresses, the port, 16 zero bytes and the scan-set index: 68
    // bytes in all.
    for (int I = 0; I < 16; ++I)
        ABuffer.PutByte(0);
    ABuffer.PutInt16(FMonitor->Width());
    ABuffer.PutInt16(FMonitor->Height());
    ABuffer.PutByte(quint8(ScanSet.RowCount));
    ABuffer.PutByte(quint8(ScanSet.ScanType));
    ABuffer.PutByte(quint8(ScanSet.WindingDigit));
    ABuffer.PutByte(quint8(FMonitor->InterlaceControl()));
    ABuffer.PutByte(GreyColorByte(*FMonitor));
    ABuffer.PutByte(quint8(FMonitor->GetDotFrequency()));
    ABuffer.PutByte(quint8(FMonitor->GetLineBlanking()));
    ABuffer.PutByte(quint8(ScanSet.DecodedMode));
    ABuffer.PutInt16(ScanSet.BitControl + (FFlag ? GroupCardBit : 0));
    for (const auto* Address : {&Ip, &Mask, &Gateway})
        for (quint8 Byte : *Address)
            ABuffer.PutByte(Byte);
    ABuffer.PutInt16(Net.Port());
    for (int I = 0; I < 6; ++I)
        ABuffer.PutByte(0);
    ABuffer.PutInt16(0);
    for (int I = 0; I < 6; ++I)
        ABuffer.PutByte(0);
    ABuffer.PutInt16(0);
    ABuffer.PutInt16(FMonitor->ScanSetIndex());
}

QByteArray SCFBinaryFile::ReadScanFile(const QString& AFileName)
{
    // Only a regular file is opened: a named pipe in its place would hold
    // the build until something wrote to it.
    QFile File;
    if (!TRegularFileReader::Open(AFileName, TRegularFileReader::KNoLimit, File).IsRead())
        throw ELedException(CardFileMessages::ScanFileUnreadable(QDir::toNativeSeparators(AFileName)));
    // Reading stops at 78 bytes; a shorter file raises the size error with its actual size.
    const QByteArray Bytes = TBoundedRead::ReadAtMost(File, ScanFileLength);
    if (Bytes.size() != ScanFileLength)
        throw ELedException(
            CardFileMessages::ScanFileSize(QDir::toNativeSeparators(AFileName), File.size(), ScanFileLength));
    return Bytes;
}

void SCFBinaryFile::WriteScanFileBody(IBuffer& ABuffer)
{
    const TScanSetInfo& ScanSet = FMonitor->ScanSet();
    // The file of the pair as the scan-setting folder spells it.
    const QString FileName = TScanFilePair::FindFile(ScanSet.Folder, ScanSet.Name + QStringLiteral(".SCF"));
    const QByteArray Bytes = ReadScanFile(FileName);
    // Start is the body's first byte. The file's first 30 bytes (10 header, 16 zero, width,
    // height) are replaced by the fresh ones written here, and its remaining 48 bytes follow.
    const int Start = ABuffer.Position();
    for (int I = 0; I < 16; ++I)
        ABuffer.PutByte(0);
    ABuffer.PutInt16(FMonitor->Width());
    ABuffer.PutInt16(FMonitor->Height());
    DataStructBinaryWriter::WriteBytes(ABuffer, Bytes.mid(30));
    // The screen's own colour, frequency and blanking replace the file's.
    const int End = ABuffer.Position();
    const int Size = ABuffer.Size();
    // The offset 34 counts the 10-byte header. The grey byte is body byte 24, after 16 zero bytes,
    // width, height and four scan bytes, the same place WriteBody uses.
    ABuffer.SetPosition(Start + 34 - HeaderLength);
    ABuffer.PutByte(GreyColorByte(*FMonitor));
    ABuffer.PutByte(quint8(FMonitor->GetDotFrequency()));
    ABuffer.PutByte(quint8(FMonitor->GetLineBlanking()));
    // Size and position are restored to what they were after the full body, so the patch only
    // changes three bytes in place.
    ABuffer.SetSize(Size);
    ABuffer.SetPosition(End);
}

void SCFBinaryFile::ReadBody(IBuffer& ABuffer)
{
    ABuffer.Skip(16);
    FMonitor->SetWidth(ABuffer.GetInt16());
    FMonitor->SetHeight(ABuffer.GetInt16());
    ABuffer.Skip(3); // row count, scan type, winding digit
    FMonitor->SetInterlaceControl(ABuffer.GetByte());
    const quint8 GreyColor = ABuffer.GetByte();
    // This is the inverse of GreyColorByte: 26 gives colour code 2 and grey code 3.
    SetScreenCardColorCode(*FMonitor, GreyColor & 7);
    SetScreenGreyLevels(*FMonitor, CardGreyCodeToGreyLevels(GreyColor >> 3));
    FMonitor->SetDotFrequency(ABuffer.GetByte());
    FMonitor->SetLineBlanking(ABuffer.GetByte());
    ABuffer.Skip(1); // decoded mode
    const int Flags = ABuffer.GetInt16();
    TNetWorkParameterInfo& Net = *FMonitor->CommunicationParameter()->NetWorkParameterInfo();
    Net.SetIp(BytesToIp(GetAddress(ABuffer)));
    Net.SetSubnetMask(BytesToIp(GetAddress(ABuffer)));
    Net.SetGateway(BytesToIp(GetAddress(ABuffer)));
    Net.SetPort(ABuffer.GetInt16());
    ABuffer.Skip(6 + 2 + 6 + 2);
    // The qint16 cast sign-extends, so a stored 0xFFFF reads as -1.
    int Index = qint16(ABuffer.GetInt16());
    if (Flags & ScanFileIndexFlag) {
        // A scan file's running number: the scan files stand together in the
        // scan-setting list from its scan-file start.
        const int Start = GSystemConfigHandler()->ScanSets().GetScanFileStart();
        // For example, a scan-file start of 5 and a stored 2 give index 7. With no start (a
        // negative value), the scan files count on from the end of the scan-setting list.
        Index += Start >= 0 ? Start : GSystemConfigHandler()->ScanSets().GetScanSetCount();
    }
    FMonitor->SetScanSetIndex(-1);
    FMonitor->SetScanSetIndex(Index);
}
