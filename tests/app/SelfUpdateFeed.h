#pragma once

#include "app/UpdateFramework.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace quillmoss::test {

// The program's appcast with one release.
inline QByteArray selfAppcast(const QString &version, const QString &build, const QUrl &download,
                              const std::optional<QString> &edSignature, qint64 length = 1000)
{
    const QString signature =
        edSignature ? QStringLiteral(" sparkle:edSignature=\"%1\"").arg(edSignature->toHtmlEscaped()) : QString();
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<rss version=\"2.0\" xmlns:sparkle=\"https://example.com/xml-namespaces/appcast\">\n"
                          "<channel><title>Quillmoss</title><item><title>Quillmoss %1</title>"
                          "<pubDate>Mon, 07 Dec 2026 10:00:00 +0000</pubDate>"
                          "<sparkle:version>%2</sparkle:version>"
                          "<sparkle:shortVersionString>%1</sparkle:shortVersionString>"
                          "<sparkle:releaseNotesLink>https://example.com/notes/%1.html</sparkle:releaseNotesLink>"
                          "<enclosure url=\"%3\" length=\"%4\" type=\"application/octet-stream\"%5/>"
                          "</item></channel></rss>\n")
        .arg(version.toHtmlEscaped(), build.toHtmlEscaped(), download.toString(QUrl::FullyEncoded).toHtmlEscaped())
        .arg(length)
        .arg(signature)
        .toUtf8();
}

// Every answer a framework gave, in order: "found 1.5.3 153", "not found", "aborted <text>".
class RecordingDelegate final : public UpdateFramework::Delegate
{
public:
    void didFindValidUpdate(const UpdateFramework::Item &item) override
    {
        answers.push_back(QStringLiteral("found %1 %2").arg(item.displayVersion, item.version));
    }
    void didNotFindUpdate() override { answers.push_back(QStringLiteral("not found")); }
    void didAbort(const QString &text) override { answers.push_back(QStringLiteral("aborted ") + text); }

    std::vector<QString> answers;
};

} // namespace quillmoss::test
