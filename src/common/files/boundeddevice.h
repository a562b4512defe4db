// A read-only view of the start of another device (a file opened by
// TRegularFileReader::Open), so that a reader such as a picture decoder can
// read the file where it lies instead of from a copy of its bytes: the view
// ends at a limit, and at the size the source had when the view was made, so
// that a file that grows while it is read is never read beyond what was
// checked. Each view keeps its own place and puts the source there before
// each read: several views may read one source in turns. The source must be
// able to go back (a regular file); a view of one that cannot does not open.
#pragma once

#include <QIODevice>

class TBoundedDevice : public QIODevice
{
public:
    // ASource (open for reading) outlives the view.
    TBoundedDevice(QIODevice& ASource, qint64 ALimit);

    // Opens for reading only; false for any other mode or a source that
    // cannot go back.
    bool open(OpenMode AMode) override;
    bool isSequential() const override { return false; }
    // In bytes: the smaller of the limit and the source's size when the view was made.
    qint64 size() const override { return FSize; }

protected:
    qint64 readData(char* AData, qint64 AMaxSize) override;
    qint64 writeData(const char* AData, qint64 ASize) override;

private:
    QIODevice& FSource;
    qint64 FSize;
};
