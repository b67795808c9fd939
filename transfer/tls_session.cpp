/*
 * Runs the client side of TLS over an endpoint that never blocks, by giving OpenSSL a BIO whose
 * reads and writes go to OTRcv and OTSnd. TlsSsnNew only prepares the session; TlsSsnShk is then
 * repeated until it answers 0, after which TlsSsnRcv and TlsSsnSnd carry data. A retry flag set in
 * the BIO callbacks comes back from SSL_get_error as a "want" code, which these functions turn
 * into the endpoint's own "not now" results.
 */
#include "transfer/tls_session.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>

#include <climits>
#include <new>

struct TlsSsn {
    SSL_CTX *ctx = nullptr;
    SSL *ssl = nullptr;
    // Borrowed: TlsSsnFre leaves it open for the caller.
    EndpointRef endpoint = nullptr;
    TlsWhy why = kTlsWhyNone;
};

namespace {

// The endpoint as an OpenSSL BIO: "nothing now" becomes a retry, a close by
// the peer the end of input.
int EndpointWrite(BIO *bio, const char *data, int count)
{
    // A retry flag left from an earlier call would make a real failure look like a wait.
    BIO_clear_retry_flags(bio);
    auto *endpoint = static_cast<EndpointRef>(BIO_get_data(bio));
    OTResult n = OTSnd(endpoint, const_cast<char *>(data), OTByteCount(count), 0);
    if (n > 0)
        return int(n);
    // Both failures answer -1; only the flag tells OpenSSL that this one is a wait and not a
    // broken link.
    if (n == 0 || n == kOTFlowErr) {
        BIO_set_retry_write(bio);
        return -1;
    }
    return -1;
}

int EndpointRead(BIO *bio, char *data, int room)
{
    BIO_clear_retry_flags(bio);
    auto *endpoint = static_cast<EndpointRef>(BIO_get_data(bio));
    OTResult n = OTRcv(endpoint, data, OTByteCount(room), nullptr);
    if (n > 0)
        return int(n);
    // T_GODATA only announces that sending may go on, so the input has not ended.
    if (n == kOTNoDataErr || (n == kOTLookErr && OTLook(endpoint) == T_GODATA)) {
        BIO_set_retry_read(bio);
        return -1;
    }
    return 0;
}

// The handshake flushes the BIO and cannot go on unless the flush reports success; nothing is
// buffered here.
long EndpointCtrl(BIO *, int command, long, void *) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

int EndpointCreate(BIO *bio)
{
    // OpenSSL refuses to read or write a BIO not marked as initialized. The endpoint itself is
    // attached later, in TlsSsnNew.
    BIO_set_init(bio, 1);
    return 1;
}

BIO_METHOD *EndpointMethod()
{
    // Built on the first call and shared by all sessions, so only one BIO type index is taken.
    static BIO_METHOD *method = [] {
        BIO_METHOD *m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "tovano endpoint");
        if (m) {
            BIO_meth_set_write(m, EndpointWrite);
            BIO_meth_set_read(m, EndpointRead);
            BIO_meth_set_ctrl(m, EndpointCtrl);
            BIO_meth_set_create(m, EndpointCreate);
        }
        return m;
    }();
    return method;
}

// Call it only with a failed result: X509_V_OK would fall to the default and read as a certificate
// fault.
TlsWhy VerifyWhy(long result)
{
    switch (result) {
    case X509_V_ERR_CERT_HAS_EXPIRED: return kTlsWhyExpired;
    case X509_V_ERR_CERT_NOT_YET_VALID: return kTlsWhyNotYet;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH: return kTlsWhyName;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN: return kTlsWhyIssuer;
    default: return kTlsWhyCertificate;
    }
}

bool IsAddress(const char *host)
{
    unsigned char buf[16];
    return inet_pton(AF_INET, host, buf) == 1 || inet_pton(AF_INET6, host, buf) == 1;
}

}  // namespace

TlsSsn *TlsSsnNew(EndpointRef endpoint, const char *host)
{
    auto *ssn = new (std::nothrow) TlsSsn;
    if (!ssn)
        return nullptr;
    ssn->endpoint = endpoint;
    BIO *bio = nullptr;
    bool ok = EndpointMethod() && (ssn->ctx = SSL_CTX_new(TLS_client_method())) != nullptr &&
              SSL_CTX_set_min_proto_version(ssn->ctx, TLS1_2_VERSION) == 1 &&
              SSL_CTX_set_default_verify_paths(ssn->ctx) == 1;
    if (ok) {
        SSL_CTX_set_verify(ssn->ctx, SSL_VERIFY_PEER, nullptr);
        // A send may take part of the data, and a repeated send may come from another address,
        // provided it offers the same bytes again.
        SSL_CTX_set_mode(ssn->ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        ok = (ssn->ssl = SSL_new(ssn->ctx)) != nullptr && (bio = BIO_new(EndpointMethod())) != nullptr;
    }
    if (ok) {
        BIO_set_data(bio, endpoint);
        // The SSL object owns the BIO from here on, so SSL_free releases it.
        SSL_set_bio(ssn->ssl, bio, bio);
        // The name is checked on the certificate; an address is compared
        // with the addresses it lists, and is never sent as the server name.
        if (IsAddress(host)) {
            ok = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssn->ssl), host) == 1;
        } else {
            ok = SSL_set_tlsext_host_name(ssn->ssl, host) == 1 && SSL_set1_host(ssn->ssl, host) == 1;
            // A wildcard must fill a whole label: *.example.org can match, m*.example.org cannot.
            SSL_set_hostflags(ssn->ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        }
        SSL_set_connect_state(ssn->ssl);
    } else if (bio) {
        BIO_free(bio);
    }
    if (!ok) {
        TlsSsnFre(ssn);
        ERR_clear_error();
        return nullptr;
    }
    return ssn;
}

void TlsSsnFre(TlsSsn *ssn)
{
    if (!ssn)
        return;
    if (ssn->ssl) {
        // The endpoint must still be valid here, since SSL_shutdown writes through it. Before the
        // handshake is done there is no session to close.
        if (SSL_is_init_finished(ssn->ssl))
            SSL_shutdown(ssn->ssl);  // one try: a full close would wait for the peer
        SSL_free(ssn->ssl);
    }
    SSL_CTX_free(ssn->ctx);
    ERR_clear_error();
    delete ssn;
}

// The jobs share one system thread, and so OpenSSL's error queue: each call
// starts with it empty, so that SSL_get_error reads only its own failure.
OTResult TlsSsnShk(TlsSsn *ssn)
{
    ERR_clear_error();
    int r = SSL_do_handshake(ssn->ssl);
    if (r == 1)
        return kOTNoError;
    int e = SSL_get_error(ssn->ssl, r);
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE)
        return kOTNoDataErr;
    // The result stays X509_V_OK when the failure came before or apart from the certificate check,
    // and the reason is then the handshake.
    long verify = SSL_get_verify_result(ssn->ssl);
    ssn->why = verify != X509_V_OK ? VerifyWhy(verify) : kTlsWhyHandshake;
    ERR_clear_error();
    return kOTBadDataErr;
}

TlsWhy TlsSsnWhy(const TlsSsn *ssn) { return ssn->why; }

OTResult TlsSsnRcv(TlsSsn *ssn, void *buf, UInt32 room)
{
    ERR_clear_error();
    // OpenSSL counts in int: a room of 3000000000 is cut to 2147483647 instead of turning
    // negative.
    int r = SSL_read(ssn->ssl, buf, int(room > INT_MAX ? INT_MAX : room));
    if (r > 0)
        return OTResult(r);
    int e = SSL_get_error(ssn->ssl, r);
    ERR_clear_error();
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE)
        return kOTNoDataErr;
    return kOTOutStateErr;
}

OTResult TlsSsnSnd(TlsSsn *ssn, const void *buf, UInt32 count)
{
    // OpenSSL does not define SSL_write for zero bytes.
    if (count == 0)
        return 0;
    ERR_clear_error();
    // May take less than asked: of 40000 bytes perhaps one record of 16384, leaving the caller to
    // send the other 23616.
    int r = SSL_write(ssn->ssl, buf, int(count > INT_MAX ? INT_MAX : count));
    if (r > 0)
        return OTResult(r);
    int e = SSL_get_error(ssn->ssl, r);
    ERR_clear_error();
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE)
        return kOTFlowErr;
    return kOTOutStateErr;
}
