/*
 * Defines the class's destructor out of line, using the default.
 */
#include "model/protocolparameterinfo.h"

ProtocolParameterInfo::~ProtocolParameterInfo() = default;
