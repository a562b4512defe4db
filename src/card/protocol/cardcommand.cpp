/*
 * Builds link-query requests that own their own parameter copy, and reads any request's command
 * number.
 */
#include "card/protocol/cardcommand.h"

#include "model/screen/protocolparameterinfo.h"

CardRequest::QueryCardByLink CardRequest::QueryCardByLink::Of(const TCommunicationParameter& ALink,
                                                              const QString& ALocalAddress)
{
    auto Copy = std::make_shared<TCommunicationParameter>();
    Copy->Assign(ALink);
    // The parameter object lives as long as the copy it belongs to.
    return {ALink.ProtocolType(), std::shared_ptr<const ProtocolParameterInfo>(Copy, Copy->GetProtocolParameterInfo()),
            ALocalAddress};
}

TCardCommand CommandOf(const TCardRequest& ARequest)
{
    // OnScreen reports its stored Kind; every other alternative reports a fixed command.
    return std::visit([](const auto& Request) { return Request.Command(); }, ARequest);
}
