#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

// Developer inspector: runs the program's readers on files and folders and prints JSON.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    QTextStream err(stderr);
    err << "usage: quillmoss-inspect plist FILE\n";
    return args.isEmpty() ? 2 : 1;
}
