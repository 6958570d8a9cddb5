#pragma once

#include "core/DecodeError.h"
#include "core/RawEnum.h"
#include "core/Result.h"
#include "core/Timestamp.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <optional>
#include <utility>

namespace quillmoss {

// The document that carries one Mac's apps, command-line tools and a few settings to another
// Mac, and the Brewfile written beside it. Plain values; every operation here is pure.
struct MoveFile {
    struct App {
        // Where the app stands on this Mac, in the order the import lists them.
        enum class Route { canInstall, appStore, downloadYourself, alreadyHere };

        QString bundleID;
        QString name;
        QString fileName;
        QString version;
        std::optional<QString> teamID;
        std::optional<QString> homebrewToken;
        bool fromAppStore = false;
        std::optional<QUrl> feedURL;
        std::optional<QUrl> webPage;
        // A PNG.
        std::optional<QByteArray> icon;

        const QString &id() const { return bundleID; }

        // A file from another Mac is outside data: these answer only what may be used as a
        // path component, handed to brew or fetched. A bundle's file name must be one name
        // ending in ".app", of characters that print; a cask token must be Homebrew's own
        // form; a feed must be https.
        static bool isBundleFileName(const QString &fileName);
        // Whether the app may be installed at all: its file name is a bundle's, and its name,
        // bundle id and version print as they are, since they reach the history, the Brewfile
        // and the import's rows. Every route to Applications, the history or the Brewfile asks.
        bool hasUsableText() const;
        std::optional<QString> usableHomebrewToken() const;
        std::optional<QUrl> usableFeedURL() const;

        // `installedIDs` holds lower-cased bundle identifiers.
        static Route route(const App &app, const QSet<QString> &installedIDs);

        friend bool operator==(const App &, const App &) = default;
    };

    struct Tools {
        QStringList homebrew;
        QStringList npm;
        QStringList pnpm;
        QStringList uv;

        // Far more packages of one manager than any Mac has installed; a longer list is no
        // inventory, and a file carrying one is refused whole.
        static constexpr qsizetype maxNamesPerManager = 10'000;

        bool isEmpty() const { return homebrew.isEmpty() && npm.isEmpty() && pnpm.isEmpty() && uv.isEmpty(); }
        // The entries of `file` that `here` lacks, per manager, compared exactly; the file's
        // order and repeats are kept.
        static Tools missing(const Tools &file, const Tools &here);

        friend bool operator==(const Tools &, const Tools &) = default;
    };

    struct Settings {
        QStringList manualOnly;
        QStringList ignored;
        // An AppTheme raw value.
        std::optional<QString> theme;

        friend bool operator==(const Settings &, const Settings &) = default;
    };

    static constexpr qint64 currentFormat = 1;

    qint64 format = currentFormat;
    Timestamp createdAt;
    QString macName;
    QList<App> apps;
    Tools tools;
    Settings settings;

    // Pretty-printed, sorted keys, "\/", the date to the whole second, the icon as one line of
    // Base64, absent members left out.
    static QByteArray encoded(const MoveFile &file);
    // What is wrong, and where, with anything that is not a well-formed document of the
    // current format.
    static Result<MoveFile, DecodeError> decoded(const QByteArray &bytes);
    static QString brewfileText(const MoveFile &file);

    friend bool operator==(const MoveFile &, const MoveFile &) = default;
};

template <>
struct EnumCases<MoveFile::App::Route> {
    using Route = MoveFile::App::Route;
    static constexpr std::array<std::pair<Route, const char16_t *>, 4> table{{
        {Route::canInstall, u"canInstall"},
        {Route::appStore, u"appStore"},
        {Route::downloadYourself, u"downloadYourself"},
        {Route::alreadyHere, u"alreadyHere"},
    }};
};

} // namespace quillmoss
