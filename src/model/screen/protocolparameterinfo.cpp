#include "model/screen/protocolparameterinfo.h"

// Defines the base type's empty virtual destructor out of line.
ProtocolParameterInfo::~ProtocolParameterInfo() = default;
