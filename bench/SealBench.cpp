#include "platform/CodeRequirement.h"
#include "platform/PeerCheck.h"
#include "platform/RunningCodeCheck.h"
#include "platform/StaticCode.h"
#include "platform/TrustStore.h"
#include "support/CodeSigner.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmoss;

namespace {

// A bundle shaped like a large app: a few big binaries and frameworks, many small resources.
constexpr int bigFiles = 10;
constexpr qint64 bigFileBytes = 20 * 1024 * 1024;
constexpr int smallFiles = 1990;
constexpr qint64 smallFileBytes = 50 * 1024;

struct Fixture {
    QTemporaryDir folder;
    QString bundle;
    std::vector<QByteArray> files;
    qint64 totalBytes = 0;
    std::unique_ptr<TrustStore> store;
};

void writeFile(Fixture &fixture, const QString &relative, qint64 size, QRandomGenerator &random)
{
    const QString path = fixture.bundle + u'/' + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    QByteArray block(qMin<qint64>(size, 1024 * 1024), Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
    for (qint64 written = 0; written < size; written += block.size())
        file.write(block.constData(), qMin<qint64>(block.size(), size - written));
    fixture.files.push_back(QFile::encodeName(path));
    fixture.totalBytes += size;
}

Fixture &fixture()
{
    static Fixture made = [] {
        Fixture f;
        f.bundle = f.folder.filePath(QStringLiteral("Large.app"));
        QRandomGenerator random(20261212);
        for (int i = 0; i < bigFiles; ++i)
            writeFile(f, QStringLiteral("Contents/Frameworks/F%1.framework/F%1").arg(i), bigFileBytes, random);
        for (int i = 0; i < smallFiles; ++i)
            writeFile(f, QStringLiteral("Contents/Resources/r%1/item%2.dat").arg(i % 40).arg(i), smallFileBytes,
                      random);
        f.store = std::make_unique<TrustStore>(f.folder.filePath(QStringLiteral("trust")));
        const bool sealed =
            f.store->createKey(QStringLiteral("maker"), SealAnchor::developer, QStringLiteral("ABCDE12345")).isOk()
            && CodeSigner::sign(f.bundle,
                                {QStringLiteral("com.example.Large"), QStringLiteral("ABCDE12345"),
                                 QStringLiteral("Developer ID Application: Example (ABCDE12345)"), true},
                                *f.store, QStringLiteral("maker"))
                   .isOk();
        if (!sealed) {
            std::fprintf(stderr, "cannot seal the bench bundle\n");
            std::exit(1);
        }
        return f;
    }();
    return made;
}

// The floor: SHA-256 of the same files' bytes, read the same way, nothing else.
void BM_PlainSha256OfTheBundle(benchmark::State &state)
{
    Fixture &f = fixture();
    std::vector<char> buffer(1024 * 1024);
    for (auto _ : state) {
        for (const QByteArray &path : f.files) {
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            EVP_MD_CTX *context = EVP_MD_CTX_new();
            EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
            for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
                EVP_DigestUpdate(context, buffer.data(), size_t(got));
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned int length = 0;
            EVP_DigestFinal_ex(context, digest, &length);
            EVP_MD_CTX_free(context);
            ::close(fd);
            benchmark::DoNotOptimize(digest);
        }
    }
    state.SetBytesProcessed(state.iterations() * f.totalBytes);
}
BENCHMARK(BM_PlainSha256OfTheBundle)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_SealValidity(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        const auto code = StaticCode::create(f.bundle, *f.store);
        const CodeSignStatus status = code->checkValidity(CodeSignFlags::checkAllArchitectures);
        if (status != CodeSignStatus::valid)
            state.SkipWithError("the bench bundle's seal does not verify");
        benchmark::DoNotOptimize(status);
    }
    state.SetBytesProcessed(state.iterations() * f.totalBytes);
}
BENCHMARK(BM_SealValidity)->Unit(benchmark::kMillisecond)->MinTime(2);

// The helper's check of a client running from such a bundle, its largest binary standing in for
// the executable: it must end well inside the check's time limit, so its figure is read
// against that limit as well as against the floor above.
void BM_PeerCheckOfALargeApp(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString executable = f.bundle + QStringLiteral("/Contents/Frameworks/F0.framework/F0");
    struct stat status {};
    if (::stat(QFile::encodeName(executable).constData(), &status) != 0) {
        state.SkipWithError("the bench bundle has no executable");
        return;
    }
    const std::optional<CodeRequirement> requirement = CodeRequirement::parse(QStringLiteral(
        R"(identifier "com.example.Large" and anchor apple generic and certificate leaf[subject.OU] = "ABCDE12345")"));
    const std::chrono::milliseconds limit = PeerCodeRequirement{}.timeLimit;
    for (auto _ : state) {
        const Result<void, PeerRefusal> checked = RunningCodeCheck::check(
            f.bundle, executable, {status.st_dev, status.st_ino}, *requirement, *f.store, Deadline::after(limit));
        if (!checked)
            state.SkipWithError(qPrintable(describe(checked.error())));
    }
    state.counters["limitMs"] = double(limit.count());
    state.SetBytesProcessed(state.iterations() * f.totalBytes);
}
BENCHMARK(BM_PeerCheckOfALargeApp)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
