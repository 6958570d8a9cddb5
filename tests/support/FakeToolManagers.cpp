#include "support/FakeToolManagers.h"

#include "core/FileTree.h"
#include "support/FakeLoginShell.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <stdexcept>

namespace quillmoss::test {

namespace {

struct CommandLine {
    ToolCommand command;
    const char *tool;
    // The `case "$*"` pattern it answers: the arguments joined by spaces, as "$*" joins them.
    const char *pattern;
    // The recorded output it prints by default, or else the shell lines that do its work on
    // the shelves (the functions of `shelfFunctions`).
    const char *fixture;
    const char *work;
};

const std::array<CommandLine, 27> &commandLines()
{
    // Within one tool a command line comes before any other that its pattern would also match.
    static const std::array<CommandLine, 27> lines{{
        {ToolCommand::brewOutdatedFormulae, "brew", "'outdated --formula --json=v2'", "brew/outdated-formula.json",
         nullptr},
        {ToolCommand::brewInstalledFormulae, "brew", "'info --json=v2 --installed'", "brew/info-wget.json", nullptr},
        {ToolCommand::brewOutdatedCasks, "brew", "'outdated --cask --greedy --json=v2'", "brew/outdated.json", nullptr},
        {ToolCommand::brewInstalledCasks, "brew", "'info --cask --installed --json=v2'",
         "brew/info-cask-everything.json", nullptr},
        {ToolCommand::npmOutdated, "npm", "'outdated -g --json'", "npm/outdated.json", nullptr},
        {ToolCommand::pnpmOutdated, "pnpm", "'outdated -g --format json'", "pnpm/outdated.json", nullptr},
        // uv prints a tool installed without a requirement the same with or without
        // --show-version-specifiers.
        {ToolCommand::uvOutdated, "uv", "'tool list --outdated --show-version-specifiers'", "uv/tool-list-outdated.txt",
         nullptr},
        {ToolCommand::brewUpgradeFormula, "brew", "'upgrade --formula '*", nullptr,
         "[ $# -eq 3 ] || unknown \"$@\"\nupgrade formulae \"$3\""},
        {ToolCommand::brewReinstallFormula, "brew", "'reinstall --formula '*", nullptr,
         "[ $# -eq 3 ] || unknown \"$@\"\nreinstall \"$3\""},
        {ToolCommand::brewUpgradeCask, "brew", "'upgrade --cask '*", nullptr,
         "if [ $# -eq 4 ] && [ \"$3\" = --greedy ]; then upgrade casks \"$4\"; fi\n"
         "[ $# -eq 3 ] || unknown \"$@\"\nupgrade casks \"$3\""},
        {ToolCommand::brewFormulaVersions, "brew", "'list --versions '*", nullptr,
         "[ $# -eq 3 ] || unknown \"$@\"\nversions formulae \"$3\""},
        {ToolCommand::brewCaskVersions, "brew", "'list --cask --versions '*", nullptr,
         "[ $# -eq 4 ] || unknown \"$@\"\nversions casks \"$4\""},
        {ToolCommand::brewOutdatedFormula, "brew", "'outdated --formula --quiet '*", nullptr,
         "[ $# -eq 4 ] || unknown \"$@\"\noutdated \"$4\""},
        {ToolCommand::brewLinkage, "brew", "'linkage --test'", nullptr, "linkage"},
        {ToolCommand::npmInstall, "npm", "'install -g '*", nullptr,
         "shift 2\nfor spec; do add npm \"$spec\"; done\necho\necho \"changed $# packages in 1s\"\nexit 0"},
        {ToolCommand::npmList, "npm", "'ls -g --depth=0 --json'", nullptr, "npm_list"},
        {ToolCommand::pnpmAdd, "pnpm", "'add -g '*", nullptr,
         "shift 2\nfor spec; do add pnpm \"$spec\"; done\necho \"Packages: +$#\"\nexit 0"},
        {ToolCommand::pnpmList, "pnpm", "'list -g --depth=0 --json'", nullptr, "pnpm_list"},
        {ToolCommand::uvUpgrade, "uv", "'tool upgrade '*", nullptr,
         "[ $# -eq 3 ] || unknown \"$@\"\nuv_upgrade \"$3\""},
        {ToolCommand::uvList, "uv", "'tool list'", nullptr, "uv_list"},
        {ToolCommand::brewLeaves, "brew", "'leaves --installed-on-request'", nullptr, "leaves"},
        {ToolCommand::brewInstallFormulae, "brew", "'install --formula '*", nullptr,
         "shift 2\nfor name; do put formulae \"$name\" 1.0; echo \"==> Pouring $name--1.0\"; done\nexit 0"},
        {ToolCommand::brewTaps, "brew", "'tap'", nullptr, "exit 0"},
        {ToolCommand::uvInstall, "uv", "'tool install '*", nullptr,
         "[ $# -eq 3 ] || unknown \"$@\"\nput uv \"$3\" 1.0.0\necho \"Installed 1 executable: $3\" >&2\nexit 0"},
        {ToolCommand::brewCaskListed, "brew", "'list --cask '*", nullptr,
         "[ $# -eq 3 ] || unknown \"$@\"\ninstalled casks \"$3\" > /dev/null || exit 1\necho \"$3\"\nexit 0"},
        {ToolCommand::brewInstallCask, "brew", "'install --cask '*", nullptr,
         "[ $# -eq 3 ] || unknown \"$@\"\ncask_install \"$3\""},
        {ToolCommand::brewReinstallCask, "brew", "'reinstall --cask '*", nullptr,
         "[ $# -eq 3 ] || unknown \"$@\"\ncask_install \"$3\""},
    }};
    return lines;
}

const CommandLine &commandLine(ToolCommand command)
{
    for (const CommandLine &line : commandLines()) {
        if (line.command == command)
            return line;
    }
    throw std::logic_error("a stand-in command without a command line");
}

const char *shelfName(ToolShelf shelf)
{
    switch (shelf) {
    case ToolShelf::formulae:
        return "formulae";
    case ToolShelf::casks:
        return "casks";
    case ToolShelf::npm:
        return "npm";
    case ToolShelf::pnpm:
        return "pnpm";
    case ToolShelf::uv:
        break;
    }
    return "uv";
}

QByteArray quoted(const QString &text)
{
    return FakeTools::shellQuoted(QFile::encodeName(text));
}

// The shell functions the work of the commands is made of. A shelf is a file of lines
// "NAME INSTALLED AVAILABLE BROKEN", BROKEN 1 for a formula whose linkage is broken.
QByteArray shelfFunctions(const QString &tool, const QString &shelves)
{
    QByteArray script = "tool=" + quoted(tool) + "\nshelves=" + quoted(shelves) + "\n";
    script += "awk=" + FakeTools::utility("awk") + "\nmv=" + FakeTools::utility("mv") + "\n";
    script += "cp=" + FakeTools::utility("cp") + "\nrm=" + FakeTools::utility("rm")
              + "\nmkdir=" + FakeTools::utility("mkdir") + "\ncat=" + FakeTools::utility("cat") + "\n";
    script += R"sh(unknown() {
  echo "stand-in $tool: no answer for: $*" >&2
  exit 64
}
installed() {
  "$awk" -v n="$2" '$1 == n { print $2; found = 1 } END { exit !found }' "$shelves/$1"
}
available() {
  "$awk" -v n="$2" '$1 == n { print $3 }' "$shelves/$1"
}
put() {
  "$awk" -v n="$2" -v v="$3" '$1 == n { $2 = v; $4 = 0; seen = 1 } { print } END { if (!seen) print n, v, v, 0 }' \
    "$shelves/$1" > "$shelves/$1.$$" && "$mv" "$shelves/$1.$$" "$shelves/$1"
}
upgrade() {
  old=$(installed "$1" "$2") || { echo "Error: $2 not installed" >&2; exit 1; }
  new=$(available "$1" "$2")
  if [ "$old" = "$new" ]; then
    echo "Warning: $2 $old already installed" >&2
  else
    put "$1" "$2" "$new"
    echo "==> Upgrading $2"
    echo "  $old -> $new"
  fi
  exit 0
}
reinstall() {
  version=$(installed formulae "$1") || { echo "Error: No such keg: /opt/homebrew/Cellar/$1" >&2; exit 1; }
  put formulae "$1" "$version"
  echo "==> Reinstalling $1"
  exit 0
}
versions() {
  version=$(installed "$1" "$2") || exit 1
  echo "$2 $version"
  exit 0
}
outdated() {
  version=$(installed formulae "$1") || { echo "Error: No such keg: /opt/homebrew/Cellar/$1" >&2; exit 1; }
  [ "$version" = "$(available formulae "$1")" ] || echo "$1"
  exit 0
}
linkage() {
  "$awk" '{ print "==> Checking " $1 " linkage" }
    $4 == 1 { print "Broken dependencies:"; print "  /opt/homebrew/opt/icu4c/lib/libicuuc.73.dylib (icu4c)"; broken = 1 }
    END { exit broken }' "$shelves/formulae"
  exit $?
}
add() {
  # A version after an "@" that is not the scope's: NAME@VERSION, @SCOPE/NAME@VERSION.
  case "${2#@}" in
    *@*) name=${2%@*}; version=${2##*@} ;;
    *) name=$2; version=1.0.0 ;;
  esac
  if [ -z "$name" ] || [ -z "$version" ]; then
    echo "error: not a package: $2" >&2
    exit 1
  fi
  put "$1" "$name" "$version"
}
leaves() {
  "$awk" '{ print $1 }' "$shelves/formulae"
  exit 0
}
npm_list() {
  "$awk" 'BEGIN { printf "{\n  \"name\": \"lib\",\n  \"dependencies\": {" }
    { printf "%s\n    \"%s\": {\n      \"version\": \"%s\",\n      \"overridden\": false\n    }", (NR > 1 ? "," : ""), $1, $2 }
    END { print "\n  }\n}" }' "$shelves/npm"
  exit 0
}
pnpm_list() {
  "$awk" 'BEGIN { printf "[\n  {\n    \"path\": \"/pnpm/global/5\",\n    \"private\": false,\n    \"dependencies\": {" }
    { printf "%s\n      \"%s\": {\n        \"from\": \"%s\",\n        \"version\": \"%s\",\n        \"path\": \"/pnpm/global/5/node_modules/%s\"\n      }", (NR > 1 ? "," : ""), $1, $1, $2, $1 }
    END { print "\n    }\n  }\n]" }' "$shelves/pnpm"
  exit 0
}
uv_upgrade() {
  old=$(installed uv "$1") || { echo "error: Failed to upgrade $1" >&2; echo "  Caused by: $1 is not installed" >&2; exit 2; }
  new=$(available uv "$1")
  put uv "$1" "$new"
  if [ "$old" = "$new" ]; then echo "Nothing to upgrade" >&2; else echo "Updated $1 v$old -> v$new" >&2; fi
  exit 0
}
# A provided cask is a folder under $shelves/../caskroom named by its token, holding the bundle
# under the name it is installed as and, in "target", the folder it is installed into.
cask_install() {
  source="$shelves/../caskroom/$1"
  if [ ! -f "$source/target" ]; then
    echo "Error: Cask '$1' is unavailable: No Cask with this name exists." >&2
    exit 1
  fi
  target=$("$cat" "$source/target")
  "$mkdir" -p "$target" || exit 1
  for app in "$source"/*.app; do
    "$rm" -rf "$target/${app##*/}" && "$cp" -R "$app" "$target/" || exit 1
  done
  put casks "$1" 1.0
  echo "==> Installing Cask $1"
  exit 0
}
uv_list() {
  [ -s "$shelves/uv" ] || { echo "No tools installed" >&2; exit 0; }
  "$awk" '{ print $1 " v" $2; print "- " $1 }' "$shelves/uv"
  exit 0
}
)sh";
    return script;
}

QByteArray sleepLine(std::chrono::milliseconds delay)
{
    return "  " + FakeTools::utility("sleep") + " " + QByteArray::number(delay.count() / 1000.0, 'f', 3) + "\n";
}

// One branch of the tool's `case "$*"`.
QByteArray branch(const CommandLine &line, const std::optional<ToolAnswer> &given, std::chrono::milliseconds delay)
{
    QByteArray script = QByteArray(line.pattern) + ")\n";
    if (delay.count() > 0)
        script += sleepLine(delay);
    if (!given)
        return script + line.work + "\n  ;;\n";
    const ToolAnswer &answer = *given;
    if (!answer.standardOutput.isEmpty())
        script += "  " + FakeTools::utility("cat") + " " + quoted(answer.standardOutput) + "\n";
    if (answer.fillStandardOutput > 0)
        script +=
            "  " + FakeTools::utility("head") + " -c " + QByteArray::number(answer.fillStandardOutput) + " /dev/zero\n";
    if (!answer.standardError.isEmpty())
        script += "  " + FakeTools::utility("cat") + " " + quoted(answer.standardError) + " >&2\n";
    if (answer.delay.count() > 0)
        script += sleepLine(answer.delay);
    return script + "  exit " + QByteArray::number(answer.exitCode) + "\n  ;;\n";
}

} // namespace

FakeToolManagers::FakeToolManagers(const QString &systemRoot)
    : m_systemRoot(systemRoot)
{
    setUp();
}

FakeToolManagers::FakeToolManagers(const QString &systemRoot, const QString &folder)
    : m_tools(folder)
    , m_systemRoot(systemRoot)
{
    setUp();
}

QString FakeToolManagers::fixture(const QString &relative)
{
    return QStringLiteral(QUILLMOSS_TOOL_FIXTURES "/") + relative;
}

ToolAnswer FakeToolManagers::recordedAnswer(ToolCommand command)
{
    const char *recorded = commandLine(command).fixture;
    return recorded ? ToolAnswer{.standardOutput = fixture(QString::fromLatin1(recorded))} : ToolAnswer{};
}

void FakeToolManagers::setUp()
{
    for (const CommandLine &line : commandLines()) {
        if (line.fixture)
            m_answers.insert(line.command, recordedAnswer(line.command));
    }
    // A folder written before starts over with the shelves below.
    putShelf(ToolShelf::formulae, {{QStringLiteral("testball"), QStringLiteral("0.0.1"), QStringLiteral("0.1")},
                                   {QStringLiteral("wget"), QStringLiteral("1.25.0"), QStringLiteral("1.25.0")}});
    putShelf(ToolShelf::casks, {{QStringLiteral("local-caffeine"), QStringLiteral("1.2.2"), QStringLiteral("1.2.3")}});
    putShelf(ToolShelf::npm, {{QStringLiteral("cat"), QStringLiteral("1.0.0"), QStringLiteral("1.0.1")},
                              {QStringLiteral("chai"), QStringLiteral("1.0.0"), QStringLiteral("1.0.1")},
                              {QStringLiteral("dog"), QStringLiteral("1.0.1"), QStringLiteral("2.0.0")}});
    putShelf(ToolShelf::pnpm, {{QStringLiteral("is-negative"), QStringLiteral("1.0.0"), QStringLiteral("2.1.0")},
                               {QStringLiteral("is-positive"), QStringLiteral("1.0.0"), QStringLiteral("3.1.0")}});
    putShelf(ToolShelf::uv, {{QStringLiteral("black"), QStringLiteral("24.2.0"), QStringLiteral("24.3.0")}});
    for (const char *tool : {"brew", "npm", "pnpm", "uv"})
        write(QString::fromLatin1(tool));
    m_loginShell = fakeLoginShell(m_tools, QList<QByteArray>{"PATH=" + QFile::encodeName(m_tools.binPath())});

    // A folder written before keeps its tools; the link is made anew.
    const QString link = brewLink();
    QFile::remove(link);
    if (!QDir().mkpath(QFileInfo(link).path()) || !QFile::link(m_tools.path(QStringLiteral("brew")), link))
        throw std::runtime_error("cannot link the stand-in brew under the system root");
}

void FakeToolManagers::answer(ToolCommand command, const ToolAnswer &answer)
{
    m_answers.insert(command, answer);
    write(QString::fromLatin1(commandLine(command).tool));
}

void FakeToolManagers::resetAnswer(ToolCommand command)
{
    if (commandLine(command).fixture)
        m_answers.insert(command, recordedAnswer(command));
    else
        m_answers.remove(command);
    write(QString::fromLatin1(commandLine(command).tool));
}

void FakeToolManagers::slowDown(ToolCommand command, std::chrono::milliseconds delay)
{
    m_delays.insert(command, delay);
    write(QString::fromLatin1(commandLine(command).tool));
}

void FakeToolManagers::install(ToolShelf shelf, const QString &name, const QString &installed, const QString &available)
{
    QList<Shelved> entries = this->shelf(shelf);
    entries.removeIf([&](const Shelved &entry) { return entry.name == name; });
    entries.append({name, installed, available});
    putShelf(shelf, entries);
}

void FakeToolManagers::provideCask(const QString &token, const QString &bundle, const QString &folder,
                                   const QString &installedName)
{
    const QString caskroom = m_tools.root() + QStringLiteral("/caskroom/") + token;
    QDir(caskroom).removeRecursively();
    const QString name = installedName.isEmpty() ? QFileInfo(bundle).fileName() : installedName;
    if (!QDir().mkpath(caskroom) || !FileTree::copyItem(bundle, caskroom + u'/' + name)
        || !writeFile(caskroom + QStringLiteral("/target"), QFile::encodeName(folder)))
        throw std::runtime_error("cannot provide a cask to the stand-in brew");
}

void FakeToolManagers::breakLinkage(const QString &formula)
{
    QList<Shelved> entries = shelf(ToolShelf::formulae);
    for (Shelved &entry : entries) {
        if (entry.name == formula)
            entry.broken = true;
    }
    putShelf(ToolShelf::formulae, entries);
}

std::optional<QString> FakeToolManagers::installedVersion(ToolShelf shelf, const QString &name) const
{
    for (const Shelved &entry : this->shelf(shelf)) {
        if (entry.name == name)
            return entry.installed;
    }
    return std::nullopt;
}

void FakeToolManagers::uninstall(const QString &tool)
{
    m_tools.remove(tool);
    if (tool == u"brew")
        unlinkBrew();
}

void FakeToolManagers::unlinkBrew()
{
    QFile::remove(brewLink());
}

QString FakeToolManagers::brewLink() const
{
    return m_systemRoot + QStringLiteral("/opt/homebrew/bin/brew");
}

QString FakeToolManagers::shelfPath(ToolShelf shelf) const
{
    return m_tools.root() + QStringLiteral("/shelves/") + QString::fromLatin1(shelfName(shelf));
}

QList<FakeToolManagers::Shelved> FakeToolManagers::shelf(ToolShelf shelf) const
{
    QList<Shelved> entries;
    for (const QString &line : QString::fromUtf8(readFile(shelfPath(shelf))).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() == 4)
            entries.append({fields[0], fields[1], fields[2], fields[3] == u"1"});
    }
    return entries;
}

void FakeToolManagers::putShelf(ToolShelf shelf, const QList<Shelved> &entries)
{
    QByteArray text;
    for (const Shelved &entry : entries) {
        text += entry.name.toUtf8() + ' ' + entry.installed.toUtf8() + ' ' + entry.available.toUtf8() + ' '
                + (entry.broken ? '1' : '0') + '\n';
    }
    // Renamed into place, as the stand-ins do: a stand-in reading the shelf keeps it whole.
    if (!replaceFile(shelfPath(shelf), text))
        throw std::runtime_error("cannot write a shelf of the stand-in tools");
}

void FakeToolManagers::write(const QString &tool)
{
    QByteArray script = shelfFunctions(tool, m_tools.root() + QStringLiteral("/shelves"));
    script += "case \"$*\" in\n";
    for (const CommandLine &line : commandLines()) {
        if (tool == QLatin1String(line.tool)) {
            const auto given = m_answers.constFind(line.command);
            script += branch(line, given == m_answers.cend() ? std::nullopt : std::optional(*given),
                             m_delays.value(line.command, std::chrono::milliseconds(0)));
        }
    }
    script += "*)\n  unknown \"$@\"\n  ;;\nesac\n";
    m_tools.add(tool, {.script = script});
}

} // namespace quillmoss::test
