// Reading a whole source up to a size limit.
#include "common/files/boundedread.h"

#include <QIODevice>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A device over fixed bytes that records the largest read it was asked for.
class TRecordingDevice : public QIODevice
{
public:
    TRecordingDevice(QByteArray ABytes, bool ASequential) : FBytes(std::move(ABytes)), FSequential(ASequential)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return FSequential; }
    qint64 size() const override { return FSequential ? 0 : FBytes.size(); }
    qint64 LargestAsk = 0;

protected:
    qint64 readData(char* AData, qint64 AMaxSize) override
    {
        LargestAsk = std::max(LargestAsk, AMaxSize);
        const qint64 Count = std::min<qint64>(AMaxSize, FBytes.size() - FOffset);
        std::copy_n(FBytes.constData() + FOffset, Count, AData);
        FOffset += Count;
        return Count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray FBytes;
    bool FSequential;
    qint64 FOffset = 0;
};

} // namespace

TEST(BoundedRead, ReadsTheWholeSourceOrOneByteMoreThanTheLimit)
{
    const QByteArray Big(300 * 1024, 'x');
    struct TCase
    {
        QByteArray Bytes;
        qint64 Limit;
        qsizetype Expected;
    };
    const TCase Cases[] = {
        {QByteArray("[Selected]\nIndex=2\n"), 4 * 1024 * 1024, 19},
        {QByteArray(), 100, 0},
        {QByteArray("0123456789"), 10, 10},
        {QByteArray("0123456789"), 4, 5}, // too large: one byte over tells it
        {Big, 4 * 1024 * 1024, Big.size()},
        {Big, 100 * 1024, 100 * 1024 + 1},
    };
    for (const bool Sequential : {false, true}) {
        for (const TCase& Case : Cases) {
            TRecordingDevice Device(Case.Bytes, Sequential);
            const QByteArray Read = TBoundedRead::ReadAtMost(Device, Case.Limit);
            EXPECT_EQ(Read.size(), Case.Expected) << Case.Bytes.size() << " bytes, limit " << Case.Limit;
            EXPECT_EQ(Read, Case.Bytes.left(Case.Expected));
        }
    }
}

TEST(BoundedRead, AsksForNoMoreThanTheSourceHoldsOrOneStep)
{
    // A small settings file under a large limit: the limit is never set aside.
    TRecordingDevice File(QByteArray("[Selected]\nIndex=2\n"), false);
    EXPECT_EQ(TBoundedRead::ReadAtMost(File, 64 * 1024 * 1024).size(), 19);
    EXPECT_LE(File.LargestAsk, TBoundedRead::StepBytes);

    TRecordingDevice Pipe(QByteArray(1000, 'p'), true);
    EXPECT_EQ(TBoundedRead::ReadAtMost(Pipe, 64 * 1024 * 1024).size(), 1000);
    EXPECT_LE(Pipe.LargestAsk, TBoundedRead::StepBytes);

    // A file larger than a step is read in one ask of its size (and one more byte).
    const QByteArray Big(1024 * 1024, 'b');
    TRecordingDevice BigFile(Big, false);
    EXPECT_EQ(TBoundedRead::ReadAtMost(BigFile, 64 * 1024 * 1024), Big);
    EXPECT_EQ(BigFile.LargestAsk, Big.size() + 1);
}
