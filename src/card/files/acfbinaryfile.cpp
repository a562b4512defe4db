#include "card/files/acfbinaryfile.h"

ACFBinaryFile::ACFBinaryFile() : BinaryFileBase("ACF") {}

void ACFBinaryFile::WriteBody(IBuffer&) {}

void ACFBinaryFile::ReadBody(IBuffer&) {}
