#pragma once

#include <QSslCertificate>
#include <QSslKey>

namespace quillmoss::test {

// A certificate authority and a server certificate it signed, made fresh for each test run
// (EC P-256). The server certificate names 127.0.0.1 and localhost and was valid from a
// little before it was made, so clocks a few minutes apart still accept it.
struct TestCertificates {
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;

    // Made once per process on first use; every loopback server presents the same pair.
    static const TestCertificates &shared();
};

} // namespace quillmoss::test
