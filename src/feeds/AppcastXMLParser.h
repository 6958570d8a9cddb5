#pragma once

#include "core/Timestamp.h"
#include "feeds/RawAppcastItem.h"

#include <QString>
#include <QStringView>
#include <QUrl>
#include <QXmlStreamAttributes>

#include <optional>
#include <vector>

namespace quillmoss {

// Gathers the items of one appcast from the events of an XML reader that runs without
// namespace processing, so names arrive with their "sparkle:" prefix. Made for one document
// and dropped afterwards. It never fails: what cannot be read stays absent.
class AppcastXMLParser
{
public:
    // Relative links in the document resolve against `feedURL`.
    explicit AppcastXMLParser(QUrl feedURL);

    // Keeps only the deltas from `build`, and none without one; the others are passed over
    // before their addresses are read. Choosing a release needs no other delta, and a long
    // feed lists several for every item.
    void keepOnlyDeltasFrom(std::optional<QString> build);

    void startElement(QStringView name, const QXmlStreamAttributes &attributes);
    void characters(QStringView text);
    void endElement(QStringView name);

    // The items whose "item" element has ended, in document order.
    const std::vector<RawAppcastItem> &items() const { return m_items; }
    std::vector<RawAppcastItem> takeItems() { return std::move(m_items); }

    // `text` against `feedURL`, absolute; nothing for an absent, empty or unparsable text.
    static std::optional<QUrl> resolvedURL(const std::optional<QString> &text, const QUrl &feedURL);
    // A decimal integer above zero ("+7" reads, "12 " does not); nothing otherwise.
    static std::optional<qint64> positiveLength(const std::optional<QString> &text);
    // True unless the attributes name an operating system other than macOS.
    static bool isForMacOS(const QXmlStreamAttributes &attributes);
    // An RFC 822 date with a numeric zone ("Tue, 10 Jun 2025 14:30:00 +0200").
    static std::optional<Timestamp> parseDate(QStringView text);

private:
    void startEnclosure(const QXmlStreamAttributes &attributes);
    void addDelta(const QXmlStreamAttributes &attributes);
    // A download address: resolved, and only over http or https.
    std::optional<QUrl> downloadURL(const std::optional<QString> &text) const;

    QUrl m_feedURL;
    std::vector<RawAppcastItem> m_items;
    std::optional<RawAppcastItem> m_current;
    QString m_text;
    bool m_inItem = false;
    bool m_inDeltas = false;
    bool m_everyDelta = true;
    std::optional<QString> m_deltaBuild;
};

} // namespace quillmoss
