// The family of link processors: registers the four classes by name, and
// names the class of a link type (its name followed by "Processor").
#pragma once

#include "card/protocol/links/iprocessor.h"
#include "common/core/classregistry.h"
#include "model/screen/communicationparameter.h"

#include <QString>

using TProcessorRegistry = TClassRegistry<IProcessor>;

class ProcessorClasses
{
public:
    ProcessorClasses() = delete;

    // Registers SerialPortProcessor, UdpProcessor, DirectUdpProcessor and
    // GprsProcessor; only the first call does anything.
    static void RegisterAll();
    // "SerialPortProcessor", "UdpProcessor", "DirectUdpProcessor",
    // "GprsProcessor"; empty for a value outside the four.
    static QString ClassName(TProtocolType Type);
};
