/*
 * Defines BinaryMatrixInfo's destructor out of line, with the default behaviour.
 */
#include "card/matrix/binarymatrixinfo.h"

BinaryMatrixInfo::~BinaryMatrixInfo() = default;
