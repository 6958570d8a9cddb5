#pragma once

#include <QByteArrayView>

#include <functional>

namespace quillmoss::SocketTransfer {

// Sends every byte of `bytes` on a connected stream socket, in order, going on after a short
// write or a signal. False when the peer has gone or the socket failed: the stream may then
// hold part of the bytes, so a framed protocol must not send on it again. A peer that has
// gone never raises SIGPIPE.
bool sendAll(int socket, QByteArrayView bytes);

// How reading what was waiting on a socket ended.
enum class ReadEnd {
    // Nothing more is waiting for now; read again when the socket is readable.
    drained,
    // The peer closed its end or the socket failed: nothing more will come.
    closed,
    // The taker asked for no more.
    stopped,
};

// Reads whatever is waiting on `socket` without blocking and hands it, chunk by chunk and in
// order, to `take`, which returns false to stop at once (say, after it has ended the
// connection). A chunk is only valid during the call.
ReadEnd readAvailable(int socket, const std::function<bool(QByteArrayView)> &take);

} // namespace quillmoss::SocketTransfer
