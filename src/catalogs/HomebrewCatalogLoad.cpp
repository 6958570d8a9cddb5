#include "catalogs/CaskIndexLoader.h"
#include "catalogs/HomebrewCatalog.h"
#include "core/Async.h"

namespace quillmoss {

QCoro::Task<HomebrewCatalog> HomebrewCatalog::load(const CaskIndexLoader &loader,
                                                   std::optional<QSet<QString>> relevantNames, bool force,
                                                   MacOSVersion macOS, bool isAppleSilicon, CancelToken cancel)
{
    CaskIndexLoader::LoadedIndex loaded = co_await loader.load(force, relevantNames, cancel);
    if (!loaded.index)
        co_return HomebrewCatalog{};
    // Only the casks that concern this Mac are left; still, keep the thread that serves the
    // window free.
    const ParseLimit limit(cancel);
    HomebrewCatalog catalog =
        co_await runOffMain([&] { return build(*loaded.index, relevantNames, macOS, isAppleSilicon, limit); });
    catalog.isFresh = loaded.isFresh;
    co_return catalog;
}

} // namespace quillmoss
