#include "app/CommandLine.h"

#include <QLatin1StringView>
#include <QStringView>

#include <iterator>

namespace quillmoss {

namespace {

enum class Group { user, system, developer };

struct Option {
    QLatin1StringView name;
    // Empty: the option takes no value.
    QLatin1StringView value;
    // Lines after the first start with '\n'; none is longer than 48 characters.
    QLatin1StringView help;
    Group group;
};

using namespace Qt::StringLiterals;

// Every option of the program's own: the entry point, the login item, the askpass client and
// the developer options read these names.
constexpr Option ownOptions[] = {
    {"--help"_L1, {}, "print these options and end"_L1, Group::user},
    {"--version"_L1, {}, "print the program's name and version and end"_L1, Group::user},
    {"--login-item"_L1, {}, "the start at login: the window stays closed"_L1, Group::system},
    {"--quillmoss-askpass"_L1, "SOCKET"_L1,
     "sudo's askpass program: print the password\nthe running copy hands over on SOCKET and end"_L1, Group::system},
    {"--extra-ca"_L1, "FILE"_L1, "trust the PEM certificates in FILE beside the\nsystem's authorities"_L1,
     Group::developer},
    {"--services"_L1, "FILE"_L1,
     "the services' addresses: a JSON object in FILE,\nas `quillmoss-inspect sample-mac DIR --serve`\nwrites it"_L1,
     Group::developer},
    {"--catalogues"_L1, "FILE"_L1,
     "offer the app languages in FILE beside the\ncarried English: a resource file (rcc --binary)\nof "
     "i18n/quillmoss_<code>.qm"_L1,
     Group::developer},
};

// Qt's own options, which the application object takes out of the arguments. Qt reads two
// leading dashes as one; a value follows as the next argument, after "=", or either way.
enum class Form { alone, separate, joined, either };

struct QtOption {
    QLatin1StringView name; // without its dash
    QLatin1StringView value;
    Form form;
};

constexpr QtOption qtOptions[] = {
    {"platform"_L1, "NAME"_L1, Form::separate},
    {"platformpluginpath"_L1, "PATH"_L1, Form::separate},
    {"platformtheme"_L1, "NAME"_L1, Form::separate},
    {"plugin"_L1, "NAME"_L1, Form::separate},
    {"display"_L1, "DISPLAY"_L1, Form::separate},
    {"geometry"_L1, "GEOMETRY"_L1, Form::separate},
    {"qwindowgeometry"_L1, "GEOMETRY"_L1, Form::separate},
    {"qwindowicon"_L1, "FILE"_L1, Form::separate},
    {"qwindowtitle"_L1, "TITLE"_L1, Form::separate},
    // X11's own: -title and -icon stand for -qwindowtitle and -qwindowicon, -name for the
    // windows' instance name.
    {"title"_L1, "TITLE"_L1, Form::separate},
    {"icon"_L1, "FILE"_L1, Form::separate},
    {"name"_L1, "NAME"_L1, Form::separate},
    {"session"_L1, "ID"_L1, Form::separate},
    {"style"_L1, "STYLE"_L1, Form::either},
    {"stylesheet"_L1, "FILE"_L1, Form::either},
    {"qmljsdebugger"_L1, "OPTIONS"_L1, Form::joined},
    {"reverse"_L1, {}, Form::alone},
    {"widgetcount"_L1, {}, Form::alone},
};

const Option *ownOption(const QString &argument)
{
    for (const Option &option : ownOptions) {
        if (argument == option.name)
            return &option;
    }
    return nullptr;
}

// How many arguments from `index` on Qt's option there takes: 0 when it is none of Qt's, -1
// when it lacks its value.
int qtOptionLength(const QStringList &arguments, qsizetype index)
{
    const QString &argument = arguments.at(index);
    const QStringView name = QStringView(argument).mid(argument.startsWith(u"--") ? 2 : 1);
    for (const QtOption &option : qtOptions) {
        const bool joinable = option.form == Form::joined || option.form == Form::either;
        if (joinable && name.startsWith(option.name) && name.mid(option.name.size()).startsWith(u'='))
            return 1;
        if (name != option.name || option.form == Form::joined)
            continue;
        if (option.form == Form::alone)
            return 1;
        return index + 1 < arguments.size() ? 2 : -1;
    }
    return 0;
}

// Our own values are never empty and never another option: "--extra-ca --services f" is a
// mistake, not a certificate file named "--services".
bool isOwnValue(const QStringList &arguments, qsizetype index)
{
    return index < arguments.size() && !arguments.at(index).isEmpty() && !arguments.at(index).startsWith(u"--");
}

QString optionColumn(const Option &option)
{
    return option.value.isEmpty() ? QString(option.name) : QStringLiteral("%1 %2").arg(option.name, option.value);
}

void appendGroup(QString &text, Group group)
{
    constexpr qsizetype column = 30;
    for (const Option &option : ownOptions) {
        if (option.group != group)
            continue;
        const QString name = optionColumn(option);
        QString help = QString(option.help).replace(u'\n', u'\n' + QString(column, u' '));
        text += QStringLiteral("  %1 %2\n").arg(name.leftJustified(column - 3), help);
    }
}

QString qtOptionList()
{
    constexpr qsizetype width = 78;
    QString text = QStringLiteral("Qt's own options are taken as well:");
    qsizetype lineStart = 0;
    for (const QtOption &option : qtOptions) {
        QString item = u'-' + QString(option.name);
        if (!option.value.isEmpty())
            item += QChar(option.form == Form::joined ? u'=' : u' ') + QString(option.value);
        const bool last = &option == std::end(qtOptions) - 1;
        item += last ? u'.' : u',';
        if (text.size() - lineStart + 1 + item.size() > width) {
            text += u'\n';
            lineStart = text.size();
        } else {
            text += u' ';
        }
        text += item;
    }
    return text + u'\n';
}

} // namespace

CommandLine readCommandLine(const QStringList &arguments)
{
    bool help = false;
    bool version = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (const Option *option = ownOption(argument)) {
            help = help || argument == u"--help";
            version = version || argument == u"--version";
            if (option->value.isEmpty())
                continue;
            if (!isOwnValue(arguments, i + 1))
                return {CommandLine::Action::refuse, QStringLiteral("%1 needs a %2").arg(argument, option->value)};
            ++i;
            continue;
        }
        if (!argument.startsWith(u'-') || argument.size() == 1)
            return {CommandLine::Action::refuse, QStringLiteral("unexpected argument %1").arg(argument)};
        const int taken = qtOptionLength(arguments, i);
        if (taken < 0)
            return {CommandLine::Action::refuse, QStringLiteral("%1 needs a value").arg(argument)};
        if (taken == 0)
            return {CommandLine::Action::refuse, QStringLiteral("unknown option %1").arg(argument)};
        i += taken - 1;
    }
    if (help)
        return {CommandLine::Action::printHelp, {}};
    return {version ? CommandLine::Action::printVersion : CommandLine::Action::run, {}};
}

QString commandLineUsage()
{
    QString text = QStringLiteral("Usage: quillmoss [OPTION]...\n"
                                  "Keeps the other apps on this Mac up to date.\n\n"
                                  "Options:\n");
    appendGroup(text, Group::user);
    text += QStringLiteral("\nGiven by the system when it starts the program:\n");
    appendGroup(text, Group::system);
    text += QStringLiteral("\nDeveloper options:\n");
    appendGroup(text, Group::developer);
    return text + u'\n' + qtOptionList();
}

} // namespace quillmoss
