#pragma once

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

} // namespace quillmoss::test
