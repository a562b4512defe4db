// The common base of every card file: a 10-byte header (three tag letters,
// the byte 1, the total length as int32, an int16 0) and a body that the
// concrete file writes. Files are built into one buffer of exactly the
// header and the body they announce, little-endian; only the dot words follow
// the build's word order. Offsets stored in a file count from its first byte.
//
// A file that must point at data written later writes a placeholder, writes
// on, and patches the placeholder with the data's position just before
// writing the data (PatchOffset); patching never changes the content length.
#pragma once

#include "card/files/binaryfilebuildoptions.h"
#include "card/files/records/datastruct.h"
#include "card/matrix/packing/dotwords.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class DynamicBinaryMatrixInfo;
class IBuffer;

class BinaryFileBase
{
public:
    static constexpr int HeaderLength = 10;

    virtual ~BinaryFileBase();
    BinaryFileBase(const BinaryFileBase&) = delete;
    BinaryFileBase& operator=(const BinaryFileBase&) = delete;

    // The body's size in bytes, without the header.
    qint32 BodyLength() const { return FBodyLength; }
    const QByteArray& Tag() const { return FTag; }

    // A new buffer holding the built file; its position stands at the end of
    // the written bytes (its Size is the content length, always the length
    // the header announces). Raises ELedException when the file exceeds the
    // buffer limit (nothing built), when the body cannot be built or when it
    // wrote more or less than BodyLength; a failed build hands nothing out.
    std::unique_ptr<IBuffer> Build(const TBinaryFileBuildOptions& AOptions = {});
    // Build, then the written bytes.
    QByteArray BuildBytes(const TBinaryFileBuildOptions& AOptions = {});
    // Where the last build wrote dot words: (start, length in bytes), in order.
    using TWordRanges = std::vector<std::pair<qsizetype, qsizetype>>;
    const TWordRanges& WordRanges() const { return FWordRanges; }
    // ABuilt, the bytes of a file whose dot words lie at ARanges, with those
    // words in the other word order: the same file as a build with
    // BigEndianWords turned the other way, without building it again.
    static QByteArray WithOtherWordOrder(const QByteArray& ABuilt, const TWordRanges& ARanges);
    // Reads the body of ABuffer from offset 10.
    void LoadFromBuffer(IBuffer& ABuffer);
    // Reads a whole file held in ABytes, which must fit the announced length.
    void LoadFromBytes(const QByteArray& ABytes);

    // The placeholder at APlaceholder := the current position; the position
    // and the content length stay as they were.
    static void PatchOffset(IBuffer& ABuffer, int APlaceholder);
    // Writes AValue as an int32 and returns where it stands.
    static int WritePlaceholder(IBuffer& ABuffer, qint32 AValue);
    static void SeekBody(IBuffer& ABuffer);

protected:
    explicit BinaryFileBase(const char* ATag);

    void SetBodyLength(qint32 AValue) { FBodyLength = AValue; }
    const TBinaryFileBuildOptions& Options() const { return FOptions; }

    virtual void WriteBody(IBuffer& ABuffer) = 0;
    virtual void ReadBody(IBuffer& ABuffer) = 0;

    // A buffer of BodyLength + 10 bytes, little-endian, not zero-filled.
    std::unique_ptr<IBuffer> AllocateBuffer() const;
    void WriteHeader(IBuffer& ABuffer) const;
    // Each word as 16 bits in the build's word order.
    void WriteWords(IBuffer& ABuffer, const TDotWords& AWords) const;
    void WriteWordLists(IBuffer& ABuffer, const TDotWordLists& ALists) const;
    // Turns the ALength bytes of words from AStart (counted from the file's
    // first byte) of the file being built round, as if they had been written
    // in the other word order.
    void TurnWords(IBuffer& ABuffer, qsizetype AStart, qsizetype ALength) const;
    // For each list i: patch placeholder i, write the words, then extra
    // record i when AExtras is given.
    void WriteWordListsWithOffsets(IBuffer& ABuffer, const QList<int>& APlaceholders, const TShowParaExList* AExtras,
                                   const TDotWordLists& ALists) const;

    // The moving elements' part of a background or flash-text file: patches
    // the element table placeholder, writes the element table, patches the
    // icon table placeholder, writes the icon table, then each element's
    // track (its record pointing at it) and each icon's dot words (its record
    // pointing at them).
    void WriteDynamicTables(IBuffer& ABuffer, const DynamicBinaryMatrixInfo& AInfo, int AElementTableAt,
                            int AIconTableAt) const;

    // Raises ELedException when a table of ARecordCount entries and the
    // ADataCount items it points at (named for the message) disagree: a
    // writer never pads or cuts one of them to fit the other.
    void RequireSameCount(qsizetype ARecordCount, const char* ARecords, qsizetype ADataCount,
                          const char* AData) const;
    // ACount as the int16 count of a table; raises ELedException when the
    // table is longer than a count can announce.
    qint16 TableCount(qsizetype ACount, const char* ATable) const;

    // Raise the "not implemented" message of the files that are never read back.
    [[noreturn]] static void RaiseSystemNotImplemented();
    [[noreturn]] static void RaiseNotImplemented();

private:
    // The storage of a file of BodyLength + 10 bytes; raises ELedException
    // beyond the buffer limit.
    std::shared_ptr<QByteArray> NewStorage() const;
    static std::unique_ptr<IBuffer> BufferOver(std::shared_ptr<QByteArray> AStorage);

    QByteArray FTag;
    qint32 FBodyLength = 0;
    TBinaryFileBuildOptions FOptions;
    // While Build runs: its buffer and that buffer's storage (words are
    // written straight into it).
    IBuffer* FBuildBuffer = nullptr;
    QByteArray* FBuildStorage = nullptr;
    mutable TWordRanges FWordRanges;
};

// Builds AFile and writes it to APath (replacing a file there). Raises
// ELedException when the folder of APath does not exist or the file cannot
// be written; nothing is left half written under APath.
void SaveBinaryFile(BinaryFileBase& AFile, const QString& APath, const TBinaryFileBuildOptions& AOptions = {});
