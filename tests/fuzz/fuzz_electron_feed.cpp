#include "feeds/ElectronFeed.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace quillmoss;

// Any text, of any shape, is read without crashing, and whatever is read keeps its promises:
// listed files name a url, and a chosen release downloads over https.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    ElectronFeed::topLevelFields(text);
    for (const ElectronFeed::FileEntry &entry : ElectronFeed::fileEntries(text)) {
        if (entry.url.isEmpty()) {
            std::fprintf(stderr, "fuzz_electron_feed: a file entry without a url\n");
            std::abort();
        }
    }
    if (const auto url = ElectronFeed::feedURL(text); url && url->scheme() != u"https") {
        std::fprintf(stderr, "fuzz_electron_feed: a feed URL that is not https\n");
        std::abort();
    }
    const QUrl feed(QStringLiteral("https://updates.example/app/latest-mac.yml"));
    for (const bool appleSilicon : {true, false}) {
        const auto release = ElectronFeed::release(text, feed, appleSilicon);
        if (release && (release->downloadURL.scheme() != u"https" || release->version.isEmpty())) {
            std::fprintf(stderr, "fuzz_electron_feed: a release without a version or https download\n");
            std::abort();
        }
    }
    return 0;
}
