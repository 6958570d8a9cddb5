/*
 * Finds the bundle the program runs from and the dictionary that describes it. The find() without
 * arguments passes the executable's folder to the other one, which reads Info.plist when that
 * folder is the enclosing bundle's Contents/MacOS and otherwise falls back to builtInfo(). Callers
 * then look up single entries with string(), whichever dictionary was chosen.
 */
#include "app/OwnBundle.h"

#include "platform/EnclosingAppBundle.h"
#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QDir>

namespace quillmoss {

namespace {

void putUnlessEmpty(PropertyValue::Dictionary &info, const QString &key, const QString &value)
{
    if (!value.isEmpty())
        info.insert(key, PropertyValue(value));
}

} // namespace

OwnBundle OwnBundle::find()
{
    // Qt can tell this folder only once the QCoreApplication exists, so it must be made first.
    return find(QCoreApplication::applicationDirPath());
}

OwnBundle OwnBundle::find(const QString &executableFolder)
{
    const std::optional<QString> bundle = enclosingAppBundle(executableFolder);
    // Only the bundle's main executable speaks for it: a tool deeper inside is not the app.
    if (!bundle || QDir::cleanPath(executableFolder) != *bundle + QStringLiteral("/Contents/MacOS"))
        return {std::nullopt, builtInfo()};
    // An unreadable plist still keeps the bundle's path, and the built-in values are not mixed in
    // to fill the gap.
    const std::optional<PropertyValue> plist = PropertyList::readFile(*bundle + QStringLiteral("/Contents/Info.plist"));
    const std::optional<PropertyValue::Dictionary> info = plist ? plist->asDictionary() : std::nullopt;
    return {bundle, info.value_or(PropertyValue::Dictionary())};
}

PropertyValue::Dictionary OwnBundle::builtInfo()
{
    PropertyValue::Dictionary info;
    putUnlessEmpty(info, QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.tidalsparrow.quillmoss"));
    putUnlessEmpty(info, QStringLiteral("CFBundleShortVersionString"), QStringLiteral(QUILLMOSS_VERSION));
    putUnlessEmpty(info, QStringLiteral("CFBundleVersion"), QStringLiteral(QUILLMOSS_BUILD));
    putUnlessEmpty(info, QStringLiteral("SUFeedURL"), QStringLiteral(QUILLMOSS_FEED_URL));
    putUnlessEmpty(info, QStringLiteral("SUPublicEDKey"), QStringLiteral(QUILLMOSS_PUBLIC_ED_KEY));
    return info;
}

std::optional<QString> OwnBundle::string(const QString &key) const
{
    const auto found = info.constFind(key);
    return found == info.constEnd() ? std::nullopt : found->asString();
}

} // namespace quillmoss
