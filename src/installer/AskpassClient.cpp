#include "installer/AskpassClient.h"

#include "installer/SecretBuffer.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillmoss {

namespace {

constexpr std::string_view askpassOption = "--quillmoss-askpass";

int connectedSocket(const std::string &path)
{
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

bool writeAll(int fd, const char *bytes, std::size_t count)
{
    std::size_t written = 0;
    while (written < count) {
        const ssize_t result = ::write(fd, bytes + written, count - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        written += std::size_t(result);
    }
    return true;
}

} // namespace

std::optional<std::string> askpassSocketArgument(std::span<char *const> arguments)
{
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        if (arguments[index] && askpassOption == arguments[index]) {
            if (index + 1 < arguments.size() && arguments[index + 1])
                return std::string(arguments[index + 1]);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::unique_ptr<Secret> fetchAskpassPassword(const std::string &socketPath)
{
    const int socket = connectedSocket(socketPath);
    if (socket < 0)
        return nullptr;
    char flag = 0;
    if (::recv(socket, &flag, 1, MSG_WAITALL) != 1 || flag != 1) {
        ::close(socket);
        return nullptr;
    }
    SecretBuffer received;
    // A password cut short by a failed allocation is no password.
    bool whole = true;
    std::array<char, 256> chunk{};
    for (;;) {
        const ssize_t count = ::recv(socket, chunk.data(), chunk.size(), 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        if (!received.append(std::span<const char>(chunk.data(), std::size_t(count)))) {
            whole = false;
            break;
        }
    }
    ::explicit_bzero(chunk.data(), chunk.size());
    ::close(socket);
    if (!whole || received.empty())
        return nullptr;
    return std::make_unique<Secret>(received.bytes());
}

void runAskpassClient(const std::string &socketPath)
{
    const std::unique_ptr<Secret> password = fetchAskpassPassword(socketPath);
    if (!password)
        std::exit(1);
    bool printed = false;
    password->withBytes([&printed](std::span<const char> bytes) {
        printed = writeAll(STDOUT_FILENO, bytes.data(), bytes.size()) && ::write(STDOUT_FILENO, "\n", 1) == 1;
    });
    password->wipe();
    std::exit(printed ? 0 : 1);
}

} // namespace quillmoss
