// The common type of the link parameter objects (serial port, network,
// GPRS): a screen's link parameters hand out the object of the chosen link
// as this type. It has no fields and no operations of its own.
#pragma once

class ProtocolParameterInfo
{
public:
    virtual ~ProtocolParameterInfo();
};
