#include "core/SocketTransfer.h"
#include "core/FileDescriptor.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace quillmoss;

namespace {

struct SocketPair {
    FileDescriptor near;
    FileDescriptor far;
};

SocketPair socketPair()
{
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return {};
    return {FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

// Bytes that show a reordered or repeated chunk.
QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

// Everything until the peer closes its end.
QByteArray readToEnd(int socket)
{
    QByteArray received;
    char chunk[16 * 1024];
    for (;;) {
        const ssize_t count = ::recv(socket, chunk, sizeof chunk, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return received;
        received.append(chunk, count);
    }
}

// Fills the socket's send buffer, so the next send blocks until the peer reads.
qsizetype fill(int socket)
{
    const QByteArray block(4096, 'x');
    qsizetype filled = 0;
    for (;;) {
        const ssize_t count = ::send(socket, block.constData(), block.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (count <= 0)
            return filled;
        filled += count;
    }
}

// The system call a thread of this process is blocked in, as the kernel shows it.
long blockedSyscall(pid_t thread)
{
    QFile file(QStringLiteral("/proc/self/task/%1/syscall").arg(thread));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const long number = file.readAll().split(' ').value(0).toLong(&ok);
    return ok ? number : -1;
}

std::atomic<int> g_interruptions{0};

void countInterruption(int)
{
    g_interruptions.fetch_add(1);
}

} // namespace

TEST(SocketTransferTest, SendsAWholeBufferLargerThanTheSocketTakesAtOnce)
{
    SocketPair pair = socketPair();
    ASSERT_TRUE(pair.near.isOpen());
    // Far more than a socket buffer: the kernel takes it in many short writes.
    const QByteArray bytes = pattern(8 * 1024 * 1024);
    QByteArray received;
    std::thread reader([&] { received = readToEnd(pair.far.get()); });
    const bool sent = SocketTransfer::sendAll(pair.near.get(), bytes);
    pair.near.close();
    reader.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(received.size(), bytes.size());
    EXPECT_TRUE(received == bytes);
}

TEST(SocketTransferTest, GoesOnAfterASignalInterruptsABlockedSend)
{
    struct sigaction action {};
    action.sa_handler = countInterruption;
    // Without SA_RESTART a signal makes a blocked send fail with EINTR.
    action.sa_flags = 0;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
    g_interruptions = 0;

    SocketPair pair = socketPair();
    ASSERT_TRUE(pair.near.isOpen());
    const qsizetype filled = fill(pair.near.get());
    ASSERT_GT(filled, 0);
    const QByteArray bytes = pattern(64 * 1024);

    std::atomic<pid_t> senderThread{0};
    std::atomic<bool> sent{false};
    pthread_t sender{};
    std::thread sending([&] {
        senderThread = pid_t(::syscall(SYS_gettid));
        sent = SocketTransfer::sendAll(pair.near.get(), bytes);
    });
    sender = sending.native_handle();

    // The signal must find the sender inside its blocked send, or it proves nothing.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((senderThread == 0 || blockedSyscall(senderThread) != SYS_sendto)
           && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    ASSERT_EQ(blockedSyscall(senderThread), SYS_sendto);
    ASSERT_EQ(::pthread_kill(sender, SIGUSR1), 0);

    const QByteArray received = [&] {
        QByteArray all;
        std::thread closer([&] {
            sending.join();
            pair.near.close();
        });
        all = readToEnd(pair.far.get());
        closer.join();
        return all;
    }();
    ::sigaction(SIGUSR1, &previous, nullptr);

    EXPECT_EQ(g_interruptions.load(), 1);
    EXPECT_TRUE(sent);
    ASSERT_EQ(received.size(), filled + bytes.size());
    EXPECT_TRUE(received.sliced(filled) == bytes);
}

TEST(SocketTransferTest, SendingToAPeerThatHasGoneFailsWithoutASignal)
{
    SocketPair pair = socketPair();
    ASSERT_TRUE(pair.near.isOpen());
    pair.far.close();
    // SIGPIPE would end the test program here.
    EXPECT_FALSE(SocketTransfer::sendAll(pair.near.get(), pattern(1024)));
    EXPECT_FALSE(SocketTransfer::sendAll(-1, pattern(16)));
}

TEST(SocketTransferTest, ReadsWhatIsWaitingAndSaysHowTheReadEnded)
{
    using End = SocketTransfer::ReadEnd;
    struct Case {
        const char *name;
        qsizetype waiting;
        bool peerCloses;
        // The taker stops after this many bytes; -1 takes everything.
        qsizetype stopAfter;
        End expected;
    };
    const Case cases[] = {
        {"nothing waiting", 0, false, -1, End::drained},
        {"several chunks waiting", 100 * 1024, false, -1, End::drained},
        {"the peer closed after sending", 100 * 1024, true, -1, End::closed},
        {"the peer closed without sending", 0, true, -1, End::closed},
        {"the taker stops", 100 * 1024, false, 1, End::stopped},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SocketPair pair = socketPair();
        ASSERT_TRUE(pair.near.isOpen());
        // Every byte sent must already be waiting: a socket that cannot take them all fails the
        // send rather than block the test.
        const int flags = ::fcntl(pair.near.get(), F_GETFL);
        ASSERT_EQ(::fcntl(pair.near.get(), F_SETFL, flags | O_NONBLOCK), 0);
        const QByteArray bytes = pattern(c.waiting);
        ASSERT_TRUE(SocketTransfer::sendAll(pair.near.get(), bytes));
        if (c.peerCloses)
            pair.near.close();

        QByteArray taken;
        int calls = 0;
        const End end = SocketTransfer::readAvailable(pair.far.get(), [&](QByteArrayView chunk) {
            ++calls;
            taken.append(chunk);
            return c.stopAfter < 0 || taken.size() < c.stopAfter;
        });
        EXPECT_EQ(end, c.expected);
        if (c.stopAfter < 0) {
            EXPECT_TRUE(taken == bytes);
        } else {
            // It stops at once: the rest is still waiting on the socket.
            EXPECT_EQ(calls, 1);
            pair.near.close();
            EXPECT_TRUE(taken + readToEnd(pair.far.get()) == bytes);
        }
    }
}

TEST(SocketTransferTest, ReadingAFailedSocketEndsAsClosed)
{
    bool called = false;
    EXPECT_EQ(SocketTransfer::readAvailable(-1,
                                            [&](QByteArrayView) {
                                                called = true;
                                                return true;
                                            }),
              SocketTransfer::ReadEnd::closed);
    EXPECT_FALSE(called);
}
