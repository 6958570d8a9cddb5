#include "core/TemporaryFolder.h"
#include "installer/AskpassClient.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstddef>
#include <span>

int main(int argc, char **argv)
{
    // sudo's askpass client: it prints the password and ends before anything of the app exists.
    if (const auto socket = quillmoss::askpassSocketArgument(std::span(argv, std::size_t(argc))))
        quillmoss::runAskpassClient(*socket);

    quillmoss::settleTemporaryFolder();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmoss"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    QTextStream(stdout) << "Quillmoss " << QCoreApplication::applicationVersion() << '\n';
    return 0;
}
