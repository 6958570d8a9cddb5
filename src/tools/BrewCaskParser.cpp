#include "tools/BrewCaskParser.h"

#include "tools/BrewOutdatedList.h"
#include "tools/ToolJson.h"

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
    const std::optional<QString> token = toolJson::string(object, u"name");
    const std::optional<QString> current = toolJson::string(object, u"current_version");
    const std::optional<QStringList> installed = toolJson::strings(object, u"installed_versions");
    if (!token || !current || !installed || installed->isEmpty())
        return std::nullopt;
    // A cask with no versions of its own can't be compared, and one already at the current
    // version has nothing to update.
    const QString &last = installed->last();
    if (*current == u"latest" || last == u"latest" || last == *current)
        return std::nullopt;
    return Outdated{*token, last, *current, toolJson::boolean(object, u"pinned").value_or(false)};
}

QSet<QString> artifactKinds(const QJsonObject &cask)
{
    QSet<QString> kinds;
    for (const QJsonObject &artifact : toolJson::objects(cask, u"artifacts").value_or(QList<QJsonObject>())) {
        const QStringList names = artifact.keys();
        kinds.unite(QSet<QString>(names.cbegin(), names.cend()));
    }
    kinds.remove(QStringLiteral("target"));
    return kinds;
}

QHash<QString, Info> parseInfo(const QByteArray &output)
{
    QHash<QString, Info> facts;
    const std::optional<QJsonDocument> document = toolJson::parse(output);
    if (!document || !document->isObject())
        return facts;
    const std::optional<QList<QJsonObject>> casks = toolJson::objects(document->object(), u"casks");
    if (!casks)
        return facts;
    for (const QJsonObject &cask : *casks) {
        const std::optional<QString> token = toolJson::string(cask, u"token");
        if (!token)
            continue;
        // Anything that also installs an app, a package, a font or the like is no command-line
        // cask, and neither is one that installs nothing a command line uses.
        const QSet<QString> kinds = artifactKinds(cask);
        if (kinds.intersects(appArtifactKinds()) || !kinds.intersects(commandLineArtifactKinds()))
            continue;
        facts.insert(*token,
                     Info{*token, toolJson::string(cask, u"full_token").value_or(*token),
                          toolJson::string(cask, u"desc"), toolJson::boolean(cask, u"auto_updates").value_or(false)});
    }
    return facts;
}

} // namespace quillmoss::BrewCaskParser
