#pragma once

#include "app/ServiceAddresses.h"
#include "support/LoopbackHttpsServer.h"
#include "support/SampleFeeds.h"

namespace quillmoss::test {

// The program's outside services as the sample Mac's feed server stands in for them.
inline ServiceAddresses sampleServiceAddresses(const SampleFeeds &feeds)
{
    ServiceAddresses services;
    services.extraAuthorities = {LoopbackHttpsServer::authority()};
    services.caskIndexHost = feeds.caskIndexHost();
    services.sourcesKey = feeds.sourcesPublicKey();
    services.sourcesUrl = feeds.sourcesListUrl();
    services.gitHubOrigin = feeds.gitHubOrigin();
    services.appStore = {feeds.appStoreLookupUrl(), feeds.appStorePageOrigin(), std::nullopt};
    return services;
}

} // namespace quillmoss::test
