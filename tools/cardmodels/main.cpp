// Builds the card model table file from its readable source table:
//   cardmodels <source.csv> <CardModels.dll>
// Exit code 0 when the file was written, 1 on any error (told on stderr).
#include "model/screen/cardmodelfilewriter.h"

#include "common/core/ledexception.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source.csv> <CardModels.dll>\n", argc > 0 ? argv[0] : "cardmodels");
        return 1;
    }
    const QString Source = QString::fromLocal8Bit(argv[1]);
    const QString Target = QString::fromLocal8Bit(argv[2]);
    try {
        const TCardModelInfoDynArray Records = TCardModelFileWriter::ReadSourceTable(Source);
        TCardModelFileWriter::Save(Target, Records);
        std::printf("%s: %lld card model entries\n", qPrintable(Target), static_cast<long long>(Records.size()));
    } catch (const ELedException& E) {
        std::fprintf(stderr, "cardmodels: %s\n", qPrintable(E.Message()));
        return 1;
    }
    return 0;
}
