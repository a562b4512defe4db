// The GPRS id filters: records of 60 bytes, kept exactly as read from the
// filter file and not interpreted by the program.
#pragma once

#include <QList>

#include <array>
#include <cstdint>

struct GprsIdFilter
{
    static constexpr int Size = 60;
    std::array<std::uint8_t, Size> Bytes{};
};

class TGprsIdFilterManager
{
public:
    QList<GprsIdFilter> Filters;
};
