/*
 * Defines BinaryMatrixInfo's virtual destructor out of line, with the default behaviour.
 */
#include "card/matrix/binary/binarymatrixinfo.h"

BinaryMatrixInfo::~BinaryMatrixInfo() = default;
