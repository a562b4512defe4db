// "ALL.SEF": a scan setting's own extension file, passed through behind a
// new header (so the file keeps its length).
#pragma once

#include "card/files/binaryfilebase.h"

#include <QByteArray>
#include <QString>

class TMonitorInfo;

class SEFBinaryFile : public BinaryFileBase
{
public:
    // Reads the scan file at APath whole; it must be a regular file (nothing
    // else is opened) holding at least its 10-byte header and no more than a
    // buffer takes. One that is not, or cannot be read, raises ELedException
    // naming it.
    SEFBinaryFile(const TMonitorInfo* AMonitor, const QString& APath);

    const QString& Path() const { return FPath; }

protected:
    // The scan file's bytes from offset 10, as they were read.
    void WriteBody(IBuffer& ABuffer) override;
    // Nothing: the card never sends it back.
    void ReadBody(IBuffer& ABuffer) override;

private:
    const TMonitorInfo* FMonitor;
    QString FPath;
    QByteArray FBytes; // the whole file
};
