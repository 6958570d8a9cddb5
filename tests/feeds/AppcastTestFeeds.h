#pragma once

#include "feeds/AppcastFetcher.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quillmoss::test {

// An appcast with the given "item" elements (written out in full by the caller).
inline QByteArray appcastWith(const QStringList &items)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                  "<rss version=\"2.0\" xmlns:sparkle=\"https://example.com/xml-namespaces/appcast\">\n"
                                  "<channel><title>Sample</title><description>Feed text</description>\n");
    for (const QString &item : items)
        text += QStringLiteral("<item>") + item + QStringLiteral("</item>\n");
    text += QStringLiteral("</channel></rss>\n");
    return text.toUtf8();
}

// An appcast just under the feed size cap, of small items that each name a version and resolve
// a download address: well over a second to read in full.
inline QByteArray slowAppcast()
{
    static const QByteArray item = "<item><sparkle:version>1</sparkle:version><enclosure url=\"a/b.zip\"/></item>\n";
    QByteArray document = "<rss><channel>\n";
    document.reserve(AppcastFetcher::maxFeedBytes);
    while (document.size() < AppcastFetcher::maxFeedBytes - 2 * item.size())
        document += item;
    return document + "</channel></rss>\n";
}

} // namespace quillmoss::test
