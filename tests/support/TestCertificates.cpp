#include "support/TestCertificates.h"
#include "support/X509Fixtures.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <QByteArray>

namespace quillmoss::test {

namespace {

using namespace x509;

QSslCertificate toQt(X509 *cert)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(bio.get(), cert) == 1, "certificate PEM");
    return QSslCertificate(drain(bio.get()), QSsl::Pem);
}

QSslKey toQt(EVP_PKEY *key)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "key PEM");
    return QSslKey(drain(bio.get()), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
}

TestCertificates make()
{
    const KeyPtr authorityKey = makeKey();
    const CertPtr authority = makeCertificate("Quillmoss Test Authority", authorityKey.get(), nullptr, nullptr, true);
    const KeyPtr serverKey = makeKey();
    const CertPtr server = makeCertificate("localhost", serverKey.get(), authority.get(), authorityKey.get(), false,
                                           {{NID_key_usage, "critical,digitalSignature"},
                                            {NID_ext_key_usage, "serverAuth"},
                                            {NID_subject_alt_name, "IP:127.0.0.1,IP:127.0.0.2,IP:::1,DNS:localhost"}});
    TestCertificates out{toQt(authority.get()), toQt(server.get()), toQt(serverKey.get())};
    check(!out.authority.isNull() && !out.server.isNull() && !out.serverKey.isNull(), "reading PEM into Qt");
    return out;
}

} // namespace

const TestCertificates &TestCertificates::shared()
{
    static const TestCertificates certificates = make();
    return certificates;
}

} // namespace quillmoss::test
