#include "tools/BrewCaskParser.h"

#include "core/JsonDecoder.h"
#include "tools/BrewOutdatedList.h"

#include <QStringList>

namespace quillmoss::BrewCaskParser {

const QSet<QString> &appArtifactKinds()
{
    static const QSet<QString> kinds{
        QStringLiteral("app"),
        QStringLiteral("suite"),
        QStringLiteral("pkg"),
        QStringLiteral("installer"),
        QStringLiteral("font"),
        QStringLiteral("qlplugin"),
        QStringLiteral("prefpane"),
        QStringLiteral("screen_saver"),
        QStringLiteral("colorpicker"),
        QStringLiteral("dictionary"),
        QStringLiteral("input_method"),
        QStringLiteral("internet_plugin"),
        QStringLiteral("audio_unit_plugin"),
        QStringLiteral("vst_plugin"),
        QStringLiteral("vst3_plugin"),
        QStringLiteral("mdimporter"),
        QStringLiteral("keyboard_layout"),
        QStringLiteral("service"),
    };
    return kinds;
}

const QSet<QString> &commandLineArtifactKinds()
{
    static const QSet<QString> kinds{
        QStringLiteral("binary"),         QStringLiteral("manpage"),         QStringLiteral("bash_completion"),
        QStringLiteral("zsh_completion"), QStringLiteral("fish_completion"),
    };
    return kinds;
}

std::optional<QList<Outdated>> parseOutdated(const QByteArray &output)
{
    return parseOutdatedList(output, u"casks", outdatedEntry);
}

std::optional<Outdated> outdatedEntry(const QJsonObject &object)
{
    JsonDecoder cask(object);
    const std::optional<QString> token = cask.lenient(u"name", jsonRead::text);
    const std::optional<QString> current = cask.lenient(u"current_version", jsonRead::text);
    const std::optional<QStringList> installed = cask.lenient(u"installed_versions", jsonRead::array(jsonRead::text));
    if (!token || !current || !installed || installed->isEmpty())
        return std::nullopt;
    // A cask with no versions of its own can't be compared, and one already at the current
    // version has nothing to update.
    const QString &last = installed->last();
    if (*current == u"latest" || last == u"latest" || last == *current)
        return std::nullopt;
    return Outdated{*token, last, *current, cask.lenient(u"pinned", jsonRead::boolean).value_or(false)};
}

QSet<QString> artifactKinds(const QJsonObject &cask)
{
    QSet<QString> kinds;
    JsonDecoder in(cask);
    for (const QJsonObject &artifact :
         in.lenient(u"artifacts", jsonRead::array(jsonRead::object)).value_or(QList<QJsonObject>())) {
        const QStringList names = artifact.keys();
        kinds.unite(QSet<QString>(names.cbegin(), names.cend()));
    }
    kinds.remove(QStringLiteral("target"));
    return kinds;
}

QHash<QString, Info> parseInfo(const QByteArray &output)
{
    QHash<QString, Info> facts;
    const Result<QJsonValue, DecodeError> document = parseJson(output);
    if (!document || !document->isObject())
        return facts;
    JsonDecoder listing(document->toObject());
    const std::optional<QList<QJsonObject>> casks = listing.lenient(u"casks", jsonRead::array(jsonRead::object));
    if (!casks)
        return facts;
    for (const QJsonObject &cask : *casks) {
        JsonDecoder in(cask);
        const std::optional<QString> token = in.lenient(u"token", jsonRead::text);
        if (!token)
            continue;
        // Anything that also installs an app, a package, a font or the like is no command-line
        // cask, and neither is one that installs nothing a command line uses.
        const QSet<QString> kinds = artifactKinds(cask);
        if (kinds.intersects(appArtifactKinds()) || !kinds.intersects(commandLineArtifactKinds()))
            continue;
        facts.insert(*token, Info{*token, in.lenient(u"full_token", jsonRead::text).value_or(*token),
                                  in.lenient(u"desc", jsonRead::text),
                                  in.lenient(u"auto_updates", jsonRead::boolean).value_or(false)});
    }
    return facts;
}

} // namespace quillmoss::BrewCaskParser
