#pragma once

#include "core/ParseLimit.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// The bounded pass every reader of outside XML runs before Qt's XML reader sees the document.
namespace quillmoss::XmlGuard {

// Qt's reader checks each attribute of an element against every one before it, and each
// attribute declaration of a DTD against every earlier one: a 12 MB element with a million
// attributes holds it for minutes. No document we read needs more than a handful.
inline constexpr int maxAttributesPerElement = 256;

// True when no tag in `text` carries more than maxAttributesPerElement attributes and no
// DOCTYPE has an internal subset (where attribute declarations cost as much and none of our
// documents has one). One linear scan that builds nothing. Run it on exactly the text the
// reader is given: a scan of the bytes could be fooled by an encoding such as UTF-7, where
// quotes and equals signs can be spelled in other bytes. The scan is a pass over a downloaded
// document like any reader's: once `limit` is reached it stops and answers false, as the text
// was not checked.
bool attributesWithinLimit(QStringView text, const ParseLimit &limit = {});

// The document decoded as Qt's reader would decode it (a byte-order mark or the UTF-16/32
// layout of its first "<", else the encoding its declaration names, else UTF-8); nothing when
// the encoding is unknown or the bytes do not decode cleanly, where the reader would stop at
// once. Check this text with attributesWithinLimit and give the reader the text, not the
// bytes, so it reads what was checked.
std::optional<QString> decodedText(QByteArrayView document);

} // namespace quillmoss::XmlGuard
