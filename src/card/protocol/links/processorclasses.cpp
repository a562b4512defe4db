/*
 * Registers the four link processor classes with the class registry under their class names, and
 * maps each protocol type to that same name, so that the class for a link's type can be found and
 * made by name.
 */
#include "card/protocol/links/processorclasses.h"

#include "card/protocol/links/directudpprocessor.h"
#include "card/protocol/links/gprsprocessor.h"
#include "card/protocol/links/serialportprocessor.h"
#include "card/protocol/links/udpprocessor.h"

#include <mutex>

void ProcessorClasses::RegisterAll()
{
    // call_once makes repeated or concurrent calls register the classes just once.
    static std::once_flag Once;
    std::call_once(Once, [] {
        TProcessorRegistry& Registry = TProcessorRegistry::Instance();
        Registry.Register<SerialPortProcessor>(QStringLiteral("SerialPortProcessor"));
        Registry.Register<UdpProcessor>(QStringLiteral("UdpProcessor"));
        Registry.Register<DirectUdpProcessor>(QStringLiteral("DirectUdpProcessor"));
        Registry.Register<GprsProcessor>(QStringLiteral("GprsProcessor"));
    });
}

QString ProcessorClasses::ClassName(TProtocolType Type)
{
    switch (Type) {
    case TProtocolType::SerialPort: return QStringLiteral("SerialPortProcessor");
    case TProtocolType::Udp: return QStringLiteral("UdpProcessor");
    case TProtocolType::DirectUdp: return QStringLiteral("DirectUdpProcessor");
    case TProtocolType::Gprs: return QStringLiteral("GprsProcessor");
    }
    return {};
}
