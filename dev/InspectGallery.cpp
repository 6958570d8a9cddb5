#include "InspectGallery.h"

#include "platform/PlistUserDefaults.h"
#include "records/AppTranslator.h"
#include "ui/foundation/BundledFonts.h"
#include "ui/foundation/Foundation.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(Quillmoss_FoundationPlugin)

using namespace quillmoss;

const char inspectGalleryUsage[] = R"(  ui-gallery DIR [--theme RAW] [--scale 1|2]
      renders each sheet of the UI gallery as DIR/<sheet>-light.png and DIR/<sheet>-dark.png,
      with "appTheme" set to RAW (default grey; a value that names no theme draws as grey) and
      1 or 2 pixels per point (default 1): {"files": [paths], "theme": RAW, "scale": 1 or 2};
      the sheets: foundation (themes, palette, type, caption, rule)
)";

namespace {

struct GalleryOptions {
    QString folder;
    QString theme = QStringLiteral("grey");
    int scale = 1;
};

std::variant<GalleryOptions, WrongArguments> parse(const QStringList &arguments)
{
    GalleryOptions options;
    QStringList positionals;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument != u"--theme" && argument != u"--scale") {
            positionals.append(argument);
            continue;
        }
        if (i + 1 >= arguments.size())
            return missingValue(argument);
        const QString &value = arguments.at(++i);
        if (argument == u"--theme") {
            options.theme = value;
        } else if (value == u"1" || value == u"2") {
            options.scale = value.toInt();
        } else {
            return WrongArguments{QStringLiteral("--scale is 1 or 2, not %1").arg(value)};
        }
    }
    if (auto wrong = checkPositionals(positionals, u"DIR"))
        return *wrong;
    options.folder = positionals.first();
    return options;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

struct Sheet {
    const char *name;
    const char *source;
};

const Sheet sheets[] = {
    {"foundation", "qrc:/gallery/FoundationSheet.qml"},
};

} // namespace

void prepareGallery(const QStringList &arguments)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    const auto parsed = parse(arguments);
    const auto *options = std::get_if<GalleryOptions>(&parsed);
    qputenv("QT_SCALE_FACTOR", QByteArray::number(options ? options->scale : 1));
}

CommandOutcome inspectGallery(const QStringList &arguments)
{
    auto parsed = parse(arguments);
    if (auto *wrong = std::get_if<WrongArguments>(&parsed))
        return *wrong;
    const GalleryOptions options = std::get<GalleryOptions>(std::move(parsed));
    if (!QDir().mkpath(options.folder)) {
        err() << "quillmoss-inspect: cannot make the folder " << options.folder << '\n';
        return 1;
    }

    // The gallery's own settings, in English whatever the machine speaks.
    QTemporaryDir preferences;
    if (!preferences.isValid()) {
        err() << "quillmoss-inspect: no temporary folder for the gallery's settings\n";
        return 1;
    }
    const auto defaults = PlistUserDefaults::open(preferences.path(), UserDefaults::standardDomain());
    const auto global = PlistUserDefaults::openGlobal(preferences.path());
    defaults->setString(QStringLiteral("appLanguage"), QStringLiteral("en"));
    defaults->setString(QStringLiteral("appTheme"), options.theme);
    AppTranslator translator(*defaults, *global);
    QCoreApplication::installTranslator(&translator);
    registerBundledFonts();
    Foundation foundation(*defaults, translator, nullptr);

    QQmlEngine engine;
    foundation.attach(engine);
    engine.setOutputWarningsToStandardError(false);
    QList<QQmlError> problems;
    QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError> &list) { problems += list; });

    QJsonArray files;
    for (const Sheet &sheet : sheets) {
        QQmlComponent component(&engine, QUrl(QString::fromLatin1(sheet.source)));
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
        if (!item) {
            problems += component.errors();
            break;
        }
        QQuickWindow window;
        item->setParentItem(window.contentItem());
        for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
            foundation.appearance().apply(appearance);
            window.resize(int(item->width()), int(item->height()));
            window.show();
            const QString path = QDir(options.folder)
                                     .filePath(QStringLiteral("%1-%2.png")
                                                   .arg(QString::fromLatin1(sheet.name),
                                                        appearance == Appearance::dark ? u"dark" : u"light"));
            if (!window.grabWindow().save(path, "PNG")) {
                err() << "quillmoss-inspect: cannot write " << path << '\n';
                return 1;
            }
            files.append(path);
        }
        item.reset();
    }
    QCoreApplication::removeTranslator(&translator);
    if (!problems.isEmpty()) {
        for (const QQmlError &problem : std::as_const(problems))
            err() << "quillmoss-inspect: " << problem.toString() << '\n';
        return 1;
    }

    QTextStream(stdout) << QJsonDocument(
                               QJsonObject{{"files", files}, {"theme", options.theme}, {"scale", options.scale}})
                               .toJson(QJsonDocument::Indented);
    return 0;
}
