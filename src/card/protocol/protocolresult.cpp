#include "card/protocol/protocolresult.h"

std::unique_ptr<TProtocolResult> TProtocolResult::Clone() const
{
    return std::make_unique<TProtocolResult>(*this);
}
