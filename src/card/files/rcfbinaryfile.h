// The content container of a screen: every card file of what it shows, built
// in the card's order under the card's names: the program catalogue
// "ALL.ccf", then per program its program file, its background file (when it
// has one) and one area file per region, and "ALL.TCF" last when a
// variable-text region exists. Senders take the built files one by one;
// a USB disk gets the container itself ("ALL.rcf"), a table of names and
// offsets followed by the files.
#pragma once

#include "card/files/binaryfilebase.h"

#include <QByteArrayList>
#include <QStringList>

#include <vector>

class BinaryMatrixInfo;
class TCFBinaryFile;
class TLedFactory;
class TMonitorInfo;
class TProgramInfo;
class TRegionInfo;

class RCFBinaryFile : public BinaryFileBase
{
public:
    // Renders and builds every file of AScreen (not owned) with AOptions.
    // With ForUsbDisk every file goes in both word orders: big-endian dot
    // words into Buffers, little-endian into SecondBuffers. Raises ELedException when a
    // region cannot become an area file (naming the region), when the
    // variable-text font size is not a number, or when a file cannot be
    // built, or when a region or the variable-text font has values its card
    // records cannot hold (naming it and the values); no container is made then. AWatch (may be null) hears of each
    // program and region built and may stop the build (EBuildCancelled).
    explicit RCFBinaryFile(const TLedFactory* AScreen, const TBinaryFileBuildOptions& AOptions = {},
                           const TBuildWatch* AWatch = nullptr);

    static QString CatalogueFileName() { return QStringLiteral("ALL.ccf"); }

    const QStringList& FileNames() const { return FFileNames; }
    // What was to be sent but is not in the files, one text each: the
    // regions that gave no area file, naming the program, the region and why
    // (a skipped region is not one), and the content that could not be read
    // (the items of picture regions, skipped ones too, and the pictures of
    // dynamic backgrounds), naming where it is, the file and why.
    const QStringList& LeftOut() const { return FLeftOut; }
    const QByteArrayList& Buffers() const { return FBuffers; }
    // The files with little-endian dot words (USB disk only; made on the
    // first call from Buffers).
    const QByteArrayList& SecondBuffers() const;
    // The bytes of all collected files (without the container's own header
    // and table): what the card must have room for.
    qint64 GetContentSize() const;
    // Chooses which list Build writes (USB disk only).
    void SetWriteSecondVariant(bool AValue) { FWriteSecondVariant = AValue; }

    // Writes every collected file under its card name into AFolder (which
    // must exist), the second word order when ASecondVariant is set and was
    // built, each through the checked writer. Raises ELedException naming
    // the file and the reason when one cannot be written; the folder then
    // holds the files it held before, but for those the message names below
    // as not put back, each with the hidden file that holds what it held.
    void SaveFilesToFolder(const QString& AFolder, bool ASecondVariant = false) const;

    // The area file of ARegion from its matrix info; raises ELedException
    // naming the region when the info is not of the region's kind or the
    // kind has no area file.
    static std::unique_ptr<BinaryFileBase> MakeAreaFile(const TRegionInfo& ARegion, const BinaryMatrixInfo& AInfo);

    // Before a send or an export: renders the regions to be sent whose area
    // records hold byte-sized values (clocks, dials, timings, temperatures)
    // and measures the variable-text font, as the build does, on the calling
    // thread. Raises ELedException as the build does for the first of them
    // with values the card cannot hold (or that cannot be made at all).
    static void CheckValuesFit(const TLedFactory& AScreen, const TColorFilterSettings& AFilter);

protected:
    void WriteBody(IBuffer& ABuffer) override;
    void ReadBody(IBuffer& ABuffer) override;

private:
    void CollectFiles(const TLedFactory& AScreen, const TBuildWatch* AWatch);
    // ARegion of AProgram rendered for the card; null when its matrix made
    // nothing. Raises ELedException for a kind without a matrix, and when
    // the area has values its records cannot hold.
    static std::unique_ptr<BinaryMatrixInfo> RenderRegion(const TProgramInfo& AProgram, const TRegionInfo& ARegion,
                                                          const TMonitorInfo& AMonitor,
                                                          const TColorFilterSettings& AFilter);
    // The variable-text font of AScreen's send-text settings; raises
    // ELedException when its size is not a number or its values do not fit.
    static std::unique_ptr<TCFBinaryFile> MakeVariableTextFont(const TLedFactory& AScreen);
    // The area file of ARegion, region ARegionIndex of program AProgramIndex;
    // false when its matrix made nothing (the region is then in LeftOut).
    bool AddRegion(const TProgramInfo& AProgram, int AProgramIndex, int ARegionIndex, const TRegionInfo& ARegion,
                   const TMonitorInfo& AMonitor);
    // Puts the items of ARegion, left out of the send before the build,
    // that cannot be read into LeftOut.
    void NoteUnreadableItems(const TProgramInfo& AProgram, const TRegionInfo& ARegion);
    void AddFile(BinaryFileBase& AFile, const QString& AName);
    void AddBuffer(const QByteArray& ABytes, const QString& AName);

    TBinaryFileBuildOptions FBuildOptions;
    QByteArrayList FBuffers;
    mutable QByteArrayList FSecondBuffers;
    // Where each file of Buffers holds dot words (USB disk only).
    std::vector<TWordRanges> FWordRanges;
    QStringList FFileNames;
    QStringList FLeftOut;
    bool FWriteSecondVariant = false;
    qint64 FBodyLength = 2;
};
