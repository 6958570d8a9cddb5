#include "records/HomebrewRetirement.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

struct RetirementTexts {
    const char16_t *reason;
    const char *title;
    const char *explanation;
};

// The two refusals of the security check share their sentence.
const char *const securityCheckSentence = QT_TRANSLATE_NOOP(
    "Quillmoss", "Homebrew no longer installs this app because its download doesn’t pass macOS’s security check. "
                 "Get new versions from the developer’s website.");

const RetirementTexts retirementTexts[] = {
    {u"discontinued", QT_TRANSLATE_NOOP("Quillmoss", "Discontinued"),
     QT_TRANSLATE_NOOP("Quillmoss", "The developer has discontinued this app, so it won't get updates or fixes.")},
    {u"no_longer_available", QT_TRANSLATE_NOOP("Quillmoss", "Discontinued"),
     QT_TRANSLATE_NOOP("Quillmoss", "This app is no longer available from its developer, so it won't get updates.")},
    {u"unmaintained", QT_TRANSLATE_NOOP("Quillmoss", "Unmaintained"),
     QT_TRANSLATE_NOOP("Quillmoss", "This app is no longer maintained. It may stop working on a future macOS.")},
    {u"moved_to_mas", QT_TRANSLATE_NOOP("Quillmoss", "App Store only"),
     QT_TRANSLATE_NOOP("Quillmoss", "New versions of this app come only from the Mac App Store.")},
    {u"unsigned", QT_TRANSLATE_NOOP("Quillmoss", "Not signed"), securityCheckSentence},
    {u"fails_gatekeeper_check", QT_TRANSLATE_NOOP("Quillmoss", "Not notarized"), securityCheckSentence},
};

const RetirementTexts *textsFor(const QString &reason)
{
    for (const RetirementTexts &texts : retirementTexts) {
        if (reason == QStringView(texts.reason))
            return &texts;
    }
    return nullptr;
}

} // namespace

std::optional<QString> HomebrewRetirement::title() const
{
    if (const RetirementTexts *texts = textsFor(reason))
        return QCoreApplication::translate("Quillmoss", texts->title);
    return std::nullopt;
}

std::optional<QString> HomebrewRetirement::explanation() const
{
    if (const RetirementTexts *texts = textsFor(reason))
        return QCoreApplication::translate("Quillmoss", texts->explanation);
    return std::nullopt;
}

} // namespace quillmoss
