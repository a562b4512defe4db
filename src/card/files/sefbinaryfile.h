// "ALL.SEF": a scan setting's own extension file, passed through behind a
// new header (so the file keeps its length).
#pragma once

#include "card/files/binaryfilebase.h"

class TMonitorInfo;

class SEFBinaryFile : public BinaryFileBase
{
public:
    // Reads the size of the scan file at APath; the file must hold at least
    // its 10-byte header. A missing or short file raises ELedException.
    SEFBinaryFile(const TMonitorInfo* AMonitor, const QString& APath);

    const QString& Path() const { return FPath; }

protected:
    // The scan file's bytes from offset 10; raises ELedException when it
    // cannot be read whole or changed its length since.
    void WriteBody(IBuffer& ABuffer) override;
    // Nothing: the card never sends it back.
    void ReadBody(IBuffer& ABuffer) override;

private:
    const TMonitorInfo* FMonitor;
    QString FPath;
};
