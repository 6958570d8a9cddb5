/*
 * Pins down the move file's JSON format, the Brewfile made from it, and the choice of how each app
 * can be brought over. `fullDocument` and `fullDocumentBytes` are the same document as a value and
 * as text, and must be changed together. The decoding tests start from its encoded form, change
 * one or more members through an `Edit`, and decode the result with `decodedAfter`. The later
 * tests treat a move file as input from elsewhere: names that are malformed or could mislead must
 * neither reach the Brewfile nor be offered for install.
 */
#include "move/MoveFile.h"

#include "support/Printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace quillmoss;

namespace {

// The result is dereferenced unchecked, so pass only literals that parse. A fraction of a second
// is accepted here, although a move file may not contain one.
Timestamp at(const char *iso)
{
    return *Timestamp::fromIso8601(QString::fromLatin1(iso));
}

// The name is the file name less its last four characters, `Pages.app` giving `Pages`, so
// `fileName` must end in `.app`. The optional members stay unset for the caller to fill in.
MoveFile::App app(const char *bundleID, const char *fileName)
{
    MoveFile::App app;
    app.bundleID = QString::fromLatin1(bundleID);
    app.name = QString::fromLatin1(fileName).chopped(4);
    app.fileName = QString::fromLatin1(fileName);
    app.version = QStringLiteral("1.0");
    return app;
}

// The first app sets each optional member and the second none, so one document covers both how
// they are written and how they are left out.
MoveFile fullDocument()
{
    MoveFile file;
    // The 250 milliseconds are deliberate: they show that writing drops the fraction.
    file.createdAt = at("2025-03-14T09:26:53.250Z");
    file.macName = QStringLiteral("Studio");
    MoveFile::App notekeeper = app("com.example.notekeeper", "Notekeeper.app");
    notekeeper.version = QStringLiteral("2.1");
    notekeeper.teamID = QStringLiteral("H3M8Q1V5Z0");
    notekeeper.homebrewToken = QStringLiteral("notekeeper");
    notekeeper.feedURL = QUrl(QStringLiteral("https://example.com/appcast.xml"));
    notekeeper.webPage = QUrl(QStringLiteral("https://example.com/notekeeper"));
    // The explicit length takes exactly the bytes of the literal, without relying on a terminator.
    notekeeper.icon = QByteArray("\x89PNG\r\n\x1a\n", 8);
    MoveFile::App pages = app("com.example.Pages", "Pages.app");
    pages.fromAppStore = true;
    file.apps = {notekeeper, pages};
    // The lists are in the order homebrew, npm, pnpm, uv. An empty pnpm shows that a list without
    // names is still written.
    file.tools = {
        {QStringLiteral("wget"), QStringLiteral("jq")}, {QStringLiteral("typescript")}, {}, {QStringLiteral("ruff")}};
    file.settings = {{}, {QStringLiteral("com.example.old")}, QStringLiteral("grey")};
    return file;
}

// Spacing is part of the expected value, so reformatting this literal breaks the test. Members are
// sorted by name, slashes are escaped, an empty list holds a blank line, unset members are
// missing, and no line break follows the last brace. Lists keep their own order: `wget` stays
// before `jq`.
const char fullDocumentBytes[] = R"({
  "apps" : [
    {
      "bundleID" : "com.example.notekeeper",
      "feedURL" : "https:\/\/example.com\/appcast.xml",
      "fileName" : "Notekeeper.app",
      "fromAppStore" : false,
      "homebrewToken" : "notekeeper",
      "icon" : "iVBORw0KGgo=",
      "name" : "Notekeeper",
      "teamID" : "H3M8Q1V5Z0",
      "version" : "2.1",
      "webPage" : "https:\/\/example.com\/notekeeper"
    },
    {
      "bundleID" : "com.example.Pages",
      "fileName" : "Pages.app",
      "fromAppStore" : true,
      "name" : "Pages",
      "version" : "1.0"
    }
  ],
  "createdAt" : "2025-03-14T09:26:53Z",
  "format" : 1,
  "macName" : "Studio",
  "settings" : {
    "ignored" : [
      "com.example.old"
    ],
    "manualOnly" : [

    ],
    "theme" : "grey"
  },
  "tools" : {
    "homebrew" : [
      "wget",
      "jq"
    ],
    "npm" : [
      "typescript"
    ],
    "pnpm" : [

    ],
    "uv" : [
      "ruff"
    ]
  }
})";

// Goes through the encoder, so the edits start from a document that is accepted as it stands, and
// a refusal can be put down to the edit.
QJsonObject fullObject()
{
    return QJsonDocument::fromJson(MoveFile::encoded(fullDocument())).object();
}

// Changes one member of the object at `path` (member names, array indices as numbers).
using Edit = std::function<void(QJsonObject &)>;

// Wraps an edit so that it works on the first app. Qt's JSON values are copies, so the changed
// object has to be put back into the array and the array into the root, or the edit would be lost.
Edit inApp(std::function<void(QJsonObject &)> edit)
{
    return [edit](QJsonObject &root) {
        QJsonArray apps = root[QStringLiteral("apps")].toArray();
        QJsonObject first = apps[0].toObject();
        edit(first);
        apps[0] = first;
        root[QStringLiteral("apps")] = apps;
    };
}

// Does the same for an object directly under the root, such as `tools`. The lambda keeps only the
// pointer to `name`, so it has to outlive the edit, as a string literal does.
Edit inMember(const char *name, std::function<void(QJsonObject &)> edit)
{
    return [name, edit](QJsonObject &root) {
        QJsonObject inner = root[QString::fromLatin1(name)].toObject();
        edit(inner);
        root[QString::fromLatin1(name)] = inner;
    };
}

// Adds the member or replaces it. Setting it to null leaves it in the document, which is a
// different case from `drop`.
Edit set(const char *name, QJsonValue value)
{
    return [name, value](QJsonObject &object) { object[QString::fromLatin1(name)] = value; };
}

Edit drop(const char *name)
{
    return [name](QJsonObject &object) { object.remove(QString::fromLatin1(name)); };
}

// Each call edits a fresh object, so cases do not affect one another. The text comes from Qt's own
// writer, which also shows that decoding does not depend on the layout pinned above.
Result<MoveFile, DecodeError> decodedAfter(const Edit &edit)
{
    QJsonObject root = fullObject();
    edit(root);
    return MoveFile::decoded(QJsonDocument(root).toJson());
}

} // namespace

TEST(MoveFile, WritesTheDocumentByteForByte)
{
    EXPECT_EQ(MoveFile::encoded(fullDocument()), QByteArray(fullDocumentBytes));
}

TEST(MoveFile, ReadsBackWhatItWroteLosingOnlyTheFractionOfASecond)
{
    const Result<MoveFile, DecodeError> read = MoveFile::decoded(MoveFile::encoded(fullDocument()));
    ASSERT_TRUE(read);
    MoveFile expected = fullDocument();
    // The only expected difference: 53.250 seconds come back as 53.
    expected.createdAt = at("2025-03-14T09:26:53Z");
    EXPECT_EQ(*read, expected);
    // Makes sure that comparison notices the lost fraction; otherwise the check above would prove
    // nothing about it.
    EXPECT_NE(*read, fullDocument());
}

TEST(MoveFile, AnEmptyDocumentStillWritesEveryToolList)
{
    MoveFile empty;
    empty.createdAt = at("2025-03-14T09:26:53Z");
    empty.macName = QStringLiteral("Mac");
    const QByteArray bytes = MoveFile::encoded(empty);
    const QJsonObject tools = QJsonDocument::fromJson(bytes).object()[QStringLiteral("tools")].toObject();
    // The four lists are there even with nothing in them, as the decoder refuses a tool list that
    // is missing.
    EXPECT_EQ(tools.keys(), (QStringList{"homebrew", "npm", "pnpm", "uv"}));
    // Unset members are left out altogether rather than written as null.
    EXPECT_FALSE(bytes.contains("null"));
    const Result<MoveFile, DecodeError> read = MoveFile::decoded(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, empty);
}

TEST(MoveFile, RefusesEveryMalformedDocumentNamingTheMember)
{
    // `member` is the innermost name: a bad npm list has to be reported as `npm`, not just as
    // `tools`. The bad Base64 is the valid icon without its final `=`, 11 characters instead of
    // 12, so padding is required.
    const struct {
        const char *what;
        Edit edit;
        const char *member;
    } cases[] = {
        {"format 2", set("format", 2), "format"},
        {"format as text", set("format", QStringLiteral("1")), "format"},
        {"format with a fraction", set("format", 1.5), "format"},
        {"no tools", drop("tools"), "tools"},
        {"a tool list of numbers", inMember("tools", set("npm", QJsonArray{1})), "npm"},
        {"no ignored list", inMember("settings", drop("ignored")), "ignored"},
        {"no fromAppStore", inApp(drop("fromAppStore")), "fromAppStore"},
        {"a null bundle id", inApp(set("bundleID", QJsonValue::Null)), "bundleID"},
        {"a fraction of a second", set("createdAt", QStringLiteral("2025-03-14T09:26:53.250Z")), "createdAt"},
        {"no zone", set("createdAt", QStringLiteral("2025-03-14T09:26:53")), "createdAt"},
        {"a date as seconds", set("createdAt", 763637213), "createdAt"},
        {"bad Base64", inApp(set("icon", QStringLiteral("iVBORw0KGgo"))), "icon"},
        {"Base64 with a line break", inApp(set("icon", QStringLiteral("iVBO\nRw0KGgo="))), "icon"},
        {"a feed that is no URL", inApp(set("feedURL", QStringLiteral("not a url"))), "feedURL"},
        {"a web page that is no URL", inApp(set("webPage", QStringLiteral("https://exa mple.com"))), "webPage"},
        {"apps as an object", set("apps", QJsonObject()), "apps"},
    };
    for (const auto &refused : cases) {
        const Result<MoveFile, DecodeError> read = decodedAfter(refused.edit);
        // Has to stop here when a document is accepted, because the next check reads the error.
        ASSERT_FALSE(read) << refused.what;
        // The log of a refused import says what is wrong and where.
        EXPECT_TRUE(read.error().message().contains(QLatin1String(refused.member)))
            << refused.what << ": " << read.error().message().toStdString();
    }

    // Input with no JSON object at its root is refused as well: empty, cut short, or valid JSON of
    // another type.
    for (const char *bytes : {"", "[]", "{", "null", "\"format\""})
        EXPECT_FALSE(MoveFile::decoded(QByteArray(bytes))) << bytes;
}

TEST(MoveFile, RefusesMoreToolNamesOfOneManagerThanAnyMacHas)
{
    // Builds a list of distinct names, `tool0`, `tool1` and so on, so that only its length can be
    // the cause of a refusal.
    const auto names = [](qsizetype count) {
        QJsonArray list;
        for (qsizetype i = 0; i < count; ++i)
            list.append(QStringLiteral("tool%1").arg(i));
        return list;
    };
    const qsizetype cap = MoveFile::Tools::maxNamesPerManager;
    for (const char *manager : {"homebrew", "npm", "pnpm", "uv"}) {
        SCOPED_TRACE(manager);
        // Exactly the cap is still accepted and one more is refused. Only one manager's list is
        // replaced each time, which shows that the limit applies to each of them and not only to
        // one.
        const Result<MoveFile, DecodeError> atCap = decodedAfter(inMember("tools", set(manager, names(cap))));
        ASSERT_TRUE(atCap) << atCap.error().message().toStdString();

        const Result<MoveFile, DecodeError> over = decodedAfter(inMember("tools", set(manager, names(cap + 1))));
        ASSERT_FALSE(over);
        const QString message = over.error().message();
        // The message must give both the manager and the limit, so a log tells which list was too
        // long.
        EXPECT_TRUE(message.contains(QLatin1String(manager)) && message.contains(QString::number(cap)))
            << message.toStdString();
    }
}

TEST(MoveFile, ReadsWhatItMayLeaveOutOrDoesNotKnow)
{
    // `expected` makes the same change to the value that `edit` makes to the JSON. Where it does
    // nothing, the edit must not alter what is read, as with 11:26:53+02:00, which is the same
    // instant as 09:26:53Z.
    const struct {
        const char *what;
        Edit edit;
        std::function<void(MoveFile &)> expected;
    } cases[] = {
        {"no theme", inMember("settings", drop("theme")), [](MoveFile &file) { file.settings.theme.reset(); }},
        {"a null icon", inApp(set("icon", QJsonValue::Null)), [](MoveFile &file) { file.apps[0].icon.reset(); }},
        {"no optional app members", inApp([](QJsonObject &object) {
             // These five may be missing together; dropping `fromAppStore` instead is refused in
             // the cases further up.
             for (const char *name : {"teamID", "homebrewToken", "feedURL", "webPage", "icon"})
                 object.remove(QString::fromLatin1(name));
         }),
         [](MoveFile &file) {
             MoveFile::App &first = file.apps[0];
             first.teamID.reset();
             first.homebrewToken.reset();
             first.feedURL.reset();
             first.webPage.reset();
             first.icon.reset();
         }},
        {"unknown members everywhere",
         [](QJsonObject &root) {
             set("extra", 1)(root);
             // `inApp` and `inMember` only build an edit, so each is called on the root at once to
             // add its unknown member.
             inApp(set("Extra", QJsonArray{}))(root);
             inMember("tools", set("cargo", QJsonArray{QStringLiteral("ripgrep")}))(root);
             inMember("settings", set("language", QStringLiteral("de")))(root);
         },
         [](MoveFile &) {}},
        {"a zone offset", set("createdAt", QStringLiteral("2025-03-14T11:26:53+02:00")), [](MoveFile &) {}},
    };
    for (const auto &accepted : cases) {
        MoveFile expected = fullDocument();
        // The edits start from encoded text, which has already lost the fraction.
        expected.createdAt = at("2025-03-14T09:26:53Z");
        accepted.expected(expected);
        const Result<MoveFile, DecodeError> read = decodedAfter(accepted.edit);
        ASSERT_TRUE(read) << accepted.what << ": " << read.error().message().toStdString();
        EXPECT_EQ(*read, expected) << accepted.what;
    }
}

TEST(MoveFile, BrewfileListsFormulaeThenCasksEachInOrder)
{
    MoveFile file;
    file.macName = QStringLiteral("Studio");
    // Out of alphabetical order on purpose, as are the casks below: the Brewfile sorts each group,
    // while the move file itself keeps the order given.
    file.tools.homebrew = {QStringLiteral("wget"), QStringLiteral("jq")};
    MoveFile::App zeta = app("com.example.zeta", "Zeta.app");
    zeta.homebrewToken = QStringLiteral("zeta");
    MoveFile::App alpha = app("com.example.alpha", "Alpha.app");
    alpha.homebrewToken = QStringLiteral("alpha");
    // The app in the middle has no token and so gets no line.
    file.apps = {zeta, app("com.example.none", "None.app"), alpha};
    EXPECT_EQ(MoveFile::brewfileText(file),
              QStringLiteral("# From Quillmoss, Studio\nbrew \"jq\"\nbrew \"wget\"\ncask \"alpha\"\ncask \"zeta\"\n"));

    // Repeats are not merged: two apps with the same token give two equal lines.
    file.apps.append(alpha);
    EXPECT_TRUE(
        MoveFile::brewfileText(file).endsWith(QStringLiteral("cask \"alpha\"\ncask \"alpha\"\ncask \"zeta\"\n")));

    // With nothing to install, the text is just the header and its line break.
    MoveFile bare;
    bare.macName = QStringLiteral("Mac");
    EXPECT_EQ(MoveFile::brewfileText(bare), QStringLiteral("# From Quillmoss, Mac\n"));
}

// The Brewfile is Ruby: nothing from the file may end a string, interpolate or start a line.
TEST(MoveFile, BrewfileKeepsEveryNameInsideItsString)
{
    MoveFile file;
    // Each line break in the Mac's name becomes a space, so the rest stays in the header's
    // comment: one space for the `\n`, and two for the `\r` and U+2028 before `x`.
    file.macName = QStringLiteral("Studio\nsystem(\"rm -rf ~\")\r\u2028x");
    // Names that are no formula's never get as far as the quoting.
    file.tools.homebrew = {QStringLiteral("a\"; system(\"x\"); \""), QStringLiteral("#{`id`}"),
                           QStringLiteral("back\\slash"), QStringLiteral("user/tap/tool")};
    MoveFile::App odd = app("com.example.odd", "Odd.app");
    // Holds a quote that would end the string early. The token is refused outright, so no cask
    // line is expected.
    odd.homebrewToken = QStringLiteral("Odd\" + `id` + \"");
    file.apps = {odd};
    EXPECT_EQ(MoveFile::brewfileText(file), QStringLiteral("# From Quillmoss, Studio system(\"rm -rf ~\")  x\n"
                                                           "brew \"user/tap/tool\"\n"));
}

// `brew bundle` installs a path or a URL as readily as a name: the Brewfile takes from a
// move file only what the import itself would install.
TEST(MoveFile, BrewfileLeavesOutWhatTheImportRefuses)
{
    MoveFile file;
    file.macName = QStringLiteral("Studio");
    file.tools.homebrew = {QStringLiteral("/tmp/local.rb"), QStringLiteral("https://127.0.0.1:1/x.rb"),
                           QStringLiteral("x.rb"),          QStringLiteral("python@3.12"),
                           QStringLiteral("new\nline"),     QStringLiteral("other/tap/tool")};
    MoveFile::App named = app("com.example.named", "Named.app");
    named.homebrewToken = QStringLiteral("named");
    // The bad apps are copies of the good one with tokens of their own, so a line that slips
    // through tells which app it came from.
    MoveFile::App brokenName = named;
    brokenName.name = QStringLiteral("new\nline");
    // This token is well formed; the app is left out because of the line break in its name, and
    // the next one because of its file name.
    brokenName.homebrewToken = QStringLiteral("broken-name");
    MoveFile::App brokenFile = named;
    brokenFile.fileName = QStringLiteral("new\nline.app");
    brokenFile.homebrewToken = QStringLiteral("broken-file");
    MoveFile::App dots = named;
    // Refused as a token, although the same text is accepted as a bundle file name.
    dots.homebrewToken = QStringLiteral("..app");
    file.apps = {named, brokenName, brokenFile, dots};
    EXPECT_EQ(MoveFile::brewfileText(file), QStringLiteral("# From Quillmoss, Studio\n"
                                                           "brew \"other/tap/tool\"\n"
                                                           "brew \"python@3.12\"\n"
                                                           "cask \"named\"\n"));
}

TEST(MoveFile, RouteOfAnApp)
{
    // Starts from an app with no source at all, which by itself means `downloadYourself`; each
    // case adds just what it is about.
    const auto with = [](std::function<void(MoveFile::App &)> change) {
        MoveFile::App made = app("com.example.Tool", "Tool.app");
        change(made);
        return made;
    };
    // The installed ids are in lower case, so `route` has to ignore case in the app's id for
    // `com.Apple.Pages` to be found.
    const QSet<QString> installed{QStringLiteral("com.example.here"), QStringLiteral("com.apple.pages")};
    using Route = MoveFile::App::Route;
    // The cases fix an order: an installed app is `alreadyHere` whatever its names look like, then
    // a malformed name rules out both the App Store and an install, and only then do the sources
    // count. A feed needs https and a token must be well formed.
    const struct {
        const char *what;
        MoveFile::App app;
        Route route;
    } cases[] = {
        {"an App Store app installed under another letter case",
         with([](MoveFile::App &a) { a.bundleID = QStringLiteral("com.Apple.Pages"), a.fromAppStore = true; }),
         Route::alreadyHere},
        {"an App Store app", with([](MoveFile::App &a) { a.fromAppStore = true; }), Route::appStore},
        {"a feed", with([](MoveFile::App &a) { a.feedURL = QUrl(QStringLiteral("https://example.com/f.xml")); }),
         Route::canInstall},
        {"a cask token alone", with([](MoveFile::App &a) { a.homebrewToken = QStringLiteral("tool"); }),
         Route::canInstall},
        {"a web page alone", with([](MoveFile::App &a) { a.webPage = QUrl(QStringLiteral("https://example.com")); }),
         Route::downloadYourself},
        {"nothing", with([](MoveFile::App &) {}), Route::downloadYourself},
        {"a feed over http", with([](MoveFile::App &a) { a.feedURL = QUrl(QStringLiteral("http://example.com/f")); }),
         Route::downloadYourself},
        {"a malformed token", with([](MoveFile::App &a) { a.homebrewToken = QStringLiteral("--force"); }),
         Route::downloadYourself},
        {"a file name leaving the folder", with([](MoveFile::App &a) {
             a.fileName = QStringLiteral("../x.app");
             // A usable token is set here and in similar cases, so that only the bad name can
             // explain the result.
             a.homebrewToken = QStringLiteral("tool");
         }),
         Route::downloadYourself},
        {"a file name that is no bundle", with([](MoveFile::App &a) {
             a.fileName = QStringLiteral("Tool");
             // Coming from the App Store does not make up for a bad file name.
             a.fromAppStore = true;
         }),
         Route::downloadYourself},
        {"an installed app with an odd file name", with([](MoveFile::App &a) {
             a.bundleID = QStringLiteral("com.example.here");
             // The odd file name does not matter, since nothing would be installed for an app that
             // is already here.
             a.fileName = QStringLiteral("..");
         }),
         Route::alreadyHere},
        {"a file name with a line break", with([](MoveFile::App &a) {
             a.fileName = QStringLiteral("new\nline.app");
             a.homebrewToken = QStringLiteral("tool");
         }),
         Route::downloadYourself},
        {"a name with a line break", with([](MoveFile::App &a) {
             // Printed as it is, this name would add a line that looks like a message of its own.
             a.name = QStringLiteral("Tool\nInstalled: everything");
             a.feedURL = QUrl(QStringLiteral("https://example.com/f.xml"));
         }),
         Route::downloadYourself},
        {"a name turned around", with([](MoveFile::App &a) {
             // U+202E makes the text after it display from right to left, so the name would read
             // differently from what it is.
             a.name = QStringLiteral("Tool\u202eppa.exe");
             a.homebrewToken = QStringLiteral("tool");
         }),
         Route::downloadYourself},
        {"a bundle id with a control character", with([](MoveFile::App &a) {
             // Shows that the bundle id is held to the same rule as the names; the version follows
             // in the next case.
             a.bundleID = QStringLiteral("com.example.Tool\x1b[2J");
             a.homebrewToken = QStringLiteral("tool");
         }),
         Route::downloadYourself},
        {"a version with a line break", with([](MoveFile::App &a) {
             a.version = QStringLiteral("1.0\nInstalled: 9.9");
             a.homebrewToken = QStringLiteral("tool");
         }),
         Route::downloadYourself},
        {"an App Store app with a tab in its name", with([](MoveFile::App &a) {
             a.name = QStringLiteral("Tab\tTool");
             a.fromAppStore = true;
         }),
         Route::downloadYourself},
        {"a cask token that is a hidden folder",
         with([](MoveFile::App &a) { a.homebrewToken = QStringLiteral("..app"); }), Route::downloadYourself},
        {"names of any script", with([](MoveFile::App &a) {
             // The rule is aimed at control and invisible characters, not at letters outside
             // ASCII, so accents, Chinese characters and emoji all pass.
             a.name = QStringLiteral("Tóol 工具 🦊");
             a.fileName = QStringLiteral("Tóol 工具 🦊.app");
             a.homebrewToken = QStringLiteral("tool");
         }),
         Route::canInstall},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rawValue(MoveFile::App::route(c.app, installed)), rawValue(c.route)) << c.what;
}

TEST(MoveFile, BundleFileNameIsOneNameEndingInApp)
{
    // `..app` is allowed because it is one ordinary name, a dot followed by `.app`, unlike `..`,
    // which is the parent folder.
    for (const char *name : {"Tool.app", "Tool 2.app", "..app", "Tóol.app", "狐 🦊.app"})
        EXPECT_TRUE(MoveFile::App::isBundleFileName(QString::fromUtf8(name))) << name;
    // `.app` has nothing before its ending, and the ending is matched by case, so `Tool.APP`
    // fails. When adding names, let no hex digit follow a `\x` escape, since the compiler would
    // read it as part of the escape.
    for (const char *name :
         {"", ".", "..", ".app", "../x.app", "a/b.app", "/Applications/Tool.app", "Tool", "Tool.APP", "Tool.app/",
          "new\nline.app", "tab\t.app", "return\r.app", "escape\x1b.app", "next\xc2\x85line.app",
          "turned\xe2\x80\xaeppa.app", "zero\xe2\x80\x8bwidth.app", "line\xe2\x80\xa8sep.app"})
        EXPECT_FALSE(MoveFile::App::isBundleFileName(QString::fromUtf8(name))) << name;
    // A surrogate without its partner is no character.
    EXPECT_FALSE(MoveFile::App::isBundleFileName(QStringLiteral("x") + QChar(0xd83e) + QStringLiteral(".app")));
    // Built from a QChar because the loops above go through C strings, which would end at the null
    // character.
    EXPECT_FALSE(MoveFile::App::isBundleFileName(QStringLiteral("x") + QChar(u'\0') + QStringLiteral(".app")));
}

TEST(MoveFile, MissingToolsKeepTheFilesOrderAndRepeats)
{
    MoveFile::Tools file;
    // With `b` already here, `a` is left twice: repeats in the file are neither merged nor matched
    // off one by one.
    file.npm = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")};
    // Compared by exact case, unlike bundle ids in `route`: `Wget` counts as missing although
    // `wget` is here.
    file.homebrew = {QStringLiteral("Wget"), QStringLiteral("jq")};
    file.uv = {QStringLiteral("ruff")};
    MoveFile::Tools here;
    here.npm = {QStringLiteral("b")};
    here.homebrew = {QStringLiteral("wget"), QStringLiteral("jq")};
    // Only what the file lists can be missing, so a tool found just on this Mac must not appear in
    // the result.
    here.pnpm = {QStringLiteral("zx")};
    const MoveFile::Tools missing = MoveFile::Tools::missing(file, here);
    EXPECT_EQ(missing.npm, (QStringList{"a", "a"}));
    EXPECT_EQ(missing.homebrew, QStringList{"Wget"});
    EXPECT_TRUE(missing.pnpm.isEmpty());
    EXPECT_EQ(missing.uv, QStringList{"ruff"});
}
