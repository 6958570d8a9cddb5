#pragma once

#include <QString>

// `quillmoss-inspect sample-mac DIR --serve`: writes the sample Mac into `folder` with the
// files the program's developer options read (the server's authority, the services) and the
// stand-in command-line tools (a login shell for SHELL names them), prints
// where everything is in one JSON line and serves the sample's feeds until SIGTERM or SIGINT.
// `logRequests` prints a line on stderr for each request the server answers.
int serveSampleMac(const QString &folder, bool logRequests);
